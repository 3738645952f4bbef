#include "game/economy/RealShop.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/economy/stored_display.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"
#include "game/state/stored_count.h"

#include <array>

NM_REGISTER(RealShop, [](auto& t) {
    t.field("load", &RealShop::load)
        .field("adsPanel", &RealShop::adsPanel)
        .field("coins", &RealShop::coins)
        .field("prog", &RealShop::prog)
        .field("audioComp", &RealShop::audioComp)
        .handler("loadS", &RealShop::loadS)
        .handler("loadMenu", &RealShop::loadMenu)
        .scene_handler("openScene", &RealShop::openScene)
        .handler("buySmallBag", &RealShop::buySmallBag)
        .handler("buySmallMiddleBag", &RealShop::buySmallMiddleBag)
        .handler("buyBigBag", &RealShop::buyBigBag)
        .handler("buyNoAdsBag", &RealShop::buyNoAdsBag)
        .handler("noads", &RealShop::noads)
        .handler("restorePurchases", &RealShop::restorePurchases);
});

namespace {

constexpr float kGrantDelay = 0.2f;
constexpr float kHidePanelDelay = 0.2f;

struct Goods {
    std::string_view product;
    std::string_view handler;
    int coins;
    int skill;
};

// In the order identifiers are matched; the comparison is exact and case-sensitive.
constexpr std::array<Goods, 4> kGoods{{
    {"small_bag", "buySmallBag", 250, 500},
    {"mid_bag", "buySmallMiddleBag", 500, 800},
    {"big_bag", "buyBigBag", 1200, 1500},
    {"noads", "buyNoAdsBag", 0, 0},
}};
const Goods& kNoAds = kGoods[3];

const Goods* find_goods(std::string_view product) {
    for (const Goods& g : kGoods) {
        if (g.product == product) {
            return &g;
        }
    }
    return nullptr;
}

// Writes the goods and takes one waiting report off its count, in one frame, so the store's
// next commit holds both or neither: a grant is never repeated after a restart, nor lost.
void grant(const Goods& g) {
    stored::add_to_count(keys::money, g.coins);
    stored::add_to_count(keys::skill, g.skill);
    if (&g == &kNoAds) {
        nm::Prefs::set_int(keys::noads, 1);
    }
    const std::string pending = keys::grant_pending(g.product);
    if (const int waiting = nm::Prefs::get_int(pending); waiting > 0) {
        nm::Prefs::set_int(pending, waiting - 1);
    }
    nm::Prefs::store().flush();
}

bool muted() {
    return nm::Prefs::get_int(keys::Mute) == 1;
}

} // namespace

void RealShop::awake() {
    grant_pending();
}

void RealShop::start() {
    if (nm::Prefs::get_int(keys::noads) == 1 && adsPanel != nullptr) {
        adsPanel->set_active(false);
    }
    if (audioComp != nullptr) {
        if (auto* source = audioComp->get_component<nm::AudioSource>()) {
            source->set_enabled(!muted());
        }
    }
}

void RealShop::update() {
    show_stored_int(coins, keys::money);
    show_stored_int(prog, keys::skill);
}

void RealShop::on_destroy() {
    // Leaving the screen drops the delayed grants; the goods are granted now instead. When the
    // program ends without a store the records wait on disk for the next start.
    if (nm::Prefs::installed()) {
        grant_pending();
    }
}

void RealShop::OnPurchaseComplete(const nm::Product& product) {
    if (!muted()) {
        if (auto* source = object().get_component<nm::AudioSource>()) {
            source->play();
        }
    }
    const std::string& id = product.definition.id;
    if (id.empty()) {
        return;
    }
    const Goods* g = find_goods(id);
    if (g == nullptr) {
        return;
    }
    // On disk before anything else happens: the report is not repeated.
    const std::string pending = keys::grant_pending(g->product);
    nm::Prefs::set_int(pending, nm::Prefs::get_int(pending) + 1);
    nm::Prefs::store().flush_and_wait();
    invoke(g->handler, kGrantDelay);
}

void RealShop::grant_pending() {
    for (const Goods& g : kGoods) {
        for (int n = nm::Prefs::get_int(keys::grant_pending(g.product)); n > 0; --n) {
            grant(g);
        }
    }
}

void RealShop::buySmallBag() {
    grant(kGoods[0]);
}

void RealShop::buySmallMiddleBag() {
    grant(kGoods[1]);
}

void RealShop::buyBigBag() {
    grant(kGoods[2]);
}

void RealShop::buyNoAdsBag() {
    grant(kNoAds);
    invoke("noads", kHidePanelDelay);
}

void RealShop::noads() {
    if (adsPanel != nullptr) {
        adsPanel->set_active(false);
    }
}

void RealShop::restorePurchases() {
    if (nm::Prefs::get_int(keys::noads) != 1 && nm::Purchases::owns(kNoAds.product)) {
        nm::Prefs::set_int(keys::noads, 1);
        nm::Prefs::store().flush();
        invoke("noads", kHidePanelDelay);
    }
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
