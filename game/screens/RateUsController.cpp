/*
 * Each button handler records its answer and then hides the object this script sits on. Two of
 * them store the asked preference, which the main menu tests before showing the prompt; the third
 * only moves the menu's in-memory visit count.
 */
#include "game/screens/RateUsController.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/screens/functional.h"
#include "game/screens/screen_actions.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"

NM_REGISTER(RateUsController, [](auto& t) {
    t.handler("rate", &RateUsController::rate)
        .handler("remindLater", &RateUsController::remindLater)
        .handler("remindNewer", &RateUsController::remindNewer);
});

namespace {
// Past the menu's second visit, so the prompt stays away for the rest of the process.
constexpr int kPastPromptVisit = 3;
} // namespace

void RateUsController::rate() {
    open_page(ProductSettings::current().store_page);
    nm::Prefs::set_int(keys::asked, 1);
    object().set_active(false);
}

void RateUsController::remindLater() {
    // The menu adds 1 on each start and prompts only when the count equals 2, so the next visit
    // makes 4 and misses it.
    functional::first = kPastPromptVisit;
    object().set_active(false);
}

void RateUsController::remindNewer() {
    nm::Prefs::set_int(keys::asked, 1);
    object().set_active(false);
}
