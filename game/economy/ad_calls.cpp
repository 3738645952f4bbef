/*
 * Wraps the video-ad service for screens that share its start-up, opening ad and coin reward. The
 * opening ad tries the video first and falls back on the interstitial. For a rewarded video the
 * caller supplies the callback, and coins are paid only when that callback passes a Finished
 * result to pay_for_rewarded_video.
 */
#include "game/economy/ad_calls.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/economy/AdmobController.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "game/state/stored_count.h"

namespace ad_calls {

void initialise_video_ads(const std::string& game_id) {
    nm::VideoAds::initialize(game_id.empty() ? ProductSettings::current().video_game_id : game_id,
                             false);
}

void show_opening_ad(AdmobController* admob) {
    if (nm::Prefs::get_int(keys::noads) == 1) {
        return;
    }
    if (nm::VideoAds::is_ready("video")) {
        nm::VideoAds::show("video");
    } else if (admob != nullptr) {
        (void)admob->showIntersitionalAd();
    }
}

void pay_for_rewarded_video(nm::ShowResult result) {
    if (result == nm::ShowResult::Skipped) {
        nm::Log::write("skipped");
    } else if (result == nm::ShowResult::Finished) {
        stored::add_to_count(keys::money, kRewardCoins);
    }
}

void offer_rewarded_video(void (*on_result)(nm::ShowResult)) {
    // With no video ready the callback is not called, so a caller must not wait for it.
    if (nm::VideoAds::is_ready("rewardedVideo")) {
        nm::VideoAds::show("rewardedVideo", on_result);
    }
}

} // namespace ad_calls
