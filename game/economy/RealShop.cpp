#include "game/economy/RealShop.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/economy/PurchaseGrants.h"
#include "game/economy/stored_display.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

NM_REGISTER(RealShop, [](auto& t) {
    t.field("load", &RealShop::load)
        .field("adsPanel", &RealShop::adsPanel)
        .field("coins", &RealShop::coins)
        .field("prog", &RealShop::prog)
        .field("audioComp", &RealShop::audioComp)
        .handler("loadS", &RealShop::loadS)
        .handler("loadMenu", &RealShop::loadMenu)
        .scene_handler("openScene", &RealShop::openScene)
        .handler("noads", &RealShop::noads)
        .handler("restorePurchases", &RealShop::restorePurchases);
});

namespace {

constexpr float kHidePanelDelay = 0.2f;

bool owns_noads() {
    return nm::Prefs::get_int(keys::noads) == 1;
}

} // namespace

void RealShop::start() {
    if (owns_noads() && adsPanel != nullptr) {
        adsPanel->set_active(false);
    }
    if (audioComp != nullptr) {
        if (auto* source = audioComp->get_component<nm::AudioSource>()) {
            source->set_enabled(nm::Prefs::get_int(keys::Mute) != 1);
        }
    }
}

void RealShop::update() {
    show_stored_int(coins, keys::money);
    show_stored_int(prog, keys::skill);
    if (owns_noads() && adsPanel != nullptr && adsPanel->active_self() && !hiding_offer_) {
        hiding_offer_ = true;
        invoke(&RealShop::noads, kHidePanelDelay);
    }
}

void RealShop::noads() {
    if (adsPanel != nullptr) {
        adsPanel->set_active(false);
    }
}

void RealShop::restorePurchases() {
    PurchaseGrants::restore();
}

// Back to the menu behind the cover, as every screen's back goes: a second back press in the
// wait does nothing, where at once it would quit the game from the menu.
void RealShop::loadS() {
    SceneChange::leave(*this, load, &RealShop::loadMenu, SceneChange::kWait);
}

void RealShop::loadMenu() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}

void RealShop::openScene(int id) {
    // A button with an index the game does not have leaves the screen as it is.
    SceneChange::leave_now(*this, load, id);
}
