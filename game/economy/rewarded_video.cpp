/*
 * Turns a rewarded video's result into coins: only Finished adds to the stored money count, so a
 * skipped or failed video earns nothing.
 */
#include "game/economy/rewarded_video.h"

#include "engine/core/log.h"
#include "game/state/keys.h"
#include "game/state/stored_count.h"

namespace rewarded_video {

void pay(nm::ShowResult result) {
    switch (result) {
    case nm::ShowResult::Skipped:
        nm::Log::write("skipped");
        break;
    case nm::ShowResult::Finished:
        stored::add_to_count(keys::money, kReward);
        break;
    case nm::ShowResult::Failed:
        break;
    }
}

} // namespace rewarded_video
