/*
 * Runs the shop on the preferences store: each buy handler first calls pay, and only when that
 * returns true does it write what was bought and play the sound. The handlers never touch the
 * marks or the balance label, because update reads the store again every frame and shows the
 * result. Prices, skill points and rounds come from Economy::current(), both for the labels and
 * for the charge. The rewarded video goes through ad_calls and shares no member with the
 * purchases.
 */
#include "game/economy/purchases.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/economy/ad_calls.h"
#include "game/economy/stored_display.h"
#include "game/state/economy.h"
#include "game/state/keys.h"
#include "game/state/stored_count.h"

#include <array>
#include <utility>

NM_REGISTER(purchases, [](auto& t) {
    t.field("armor20", &purchases::armor20)
        .field("armor40", &purchases::armor40)
        .field("armor60", &purchases::armor60)
        .field("map", &purchases::map)
        .field("food_", &purchases::food_)
        .field("barels", &purchases::barels)
        .field("money", &purchases::money)
        .field("gameId", &purchases::gameId)
        .field("barelsNum", &purchases::barelsNum)
        .field("foodNum", &purchases::foodNum)
        .field("barelsPrice", &purchases::barelsPrice)
        .field("foodPrice", &purchases::foodPrice)
        .field("mapPrice", &purchases::mapPrice)
        .field("armor20Price", &purchases::armor20Price)
        .field("armor40Price", &purchases::armor40Price)
        .field("armor60Price", &purchases::armor60Price)
        .field("patronPrice", &purchases::patronPrice)
        .handler("barelsGet", &purchases::barelsGet)
        .handler("foodGet", &purchases::foodGet)
        .handler("mapGet", &purchases::mapGet)
        .handler("armor20Get", &purchases::armor20Get)
        .handler("armor40Get", &purchases::armor40Get)
        .handler("armor60Get", &purchases::armor60Get)
        .handler("buyPatrons", &purchases::buyPatrons)
        .handler("addMoney", &purchases::addMoney)
        .handler("buyTune", &purchases::buyTune);
});

namespace {

// Being empty, it makes pay skip the ownership lookup, so a flag already at 1 does not block
// another purchase.
constexpr std::string_view kNotOwned; // goods that can be bought again and again

const Economy& figures() {
    return Economy::current();
}

} // namespace

void purchases::awake() {
    ad_calls::initialise_video_ads(gameId);
    // The prices shown are the prices charged: both come from the economy file.
    const Economy& e = figures();
    // The first entry spells out std::pair so that the list's element type can be deduced from it;
    // the plain braces after it are converted to that type. The goods are held as pointers into
    // the economy object, the labels as copies of the references.
    for (const auto& [text, goods] : {std::pair{barelsPrice, &e.barrels},
                                      {foodPrice, &e.food},
                                      {mapPrice, &e.map},
                                      {armor20Price, &e.armor20},
                                      {armor40Price, &e.armor40},
                                      {armor60Price, &e.armor60},
                                      {patronPrice, &e.ammunition}}) {
        if (text != nullptr) {
            text->text = std::to_string(goods->price);
        }
    }
}

void purchases::update() {
    // Marks are only ever shown: a mark the scene starts hidden appears after its purchase.
    const std::array<std::pair<std::string_view, nm::Object*>, 6> marks{{
        {keys::MAP, map},
        {keys::armor20, armor20},
        {keys::armor40, armor40},
        {keys::armor60, armor60},
        {keys::barels, barels},
        {keys::food, food_},
    }};
    // A flag that is not 1 leaves its mark untouched, so clearing a flag while the shop is open
    // does not hide a mark already shown.
    for (const auto& [key, mark] : marks) {
        if (nm::Prefs::get_int(key) == 1 && mark != nullptr) {
            mark->set_active(true);
        }
    }
    show_stored_int(money, keys::money);
}

// Every purchase passes through here, and a refusal returns before anything is written. The
// comparison is strict, so a balance equal to the price is enough: with a price of 50, a count of
// 50 pays and 49 does not. Handing over the goods is left to the caller, which must do it only on
// true.
bool purchases::pay(const Economy::Goods& goods, std::string_view owned_key, bool log_refusal) {
    const bool owned = !owned_key.empty() && nm::Prefs::get_int(owned_key) == 1;
    // The balance as the bounded count reads it: a hand-edited store cannot pay past the bound.
    if (owned || stored::count(keys::money) < goods.price) {
        if (log_refusal) {
            nm::Log::write("-");
        }
        return false;
    }
    stored::add_to_count(keys::skill, goods.skill);
    stored::add_to_count(keys::money, -goods.price);
    return true;
}

// Numbers start at 0 and stop below count: with the default of 40 barrels the names run from
// "Barrel (0)" to "Barrel (39)", and 26 foods give "food0" to "food25". The names must match the
// pickups' own exactly, and a count of 0 or less clears nothing.
void purchases::restock(std::string_view prefix, std::string_view suffix, int count) {
    for (int i = 0; i < count; ++i) {
        nm::Prefs::set_int(
            keys::item_taken(std::string(prefix) + std::to_string(i) + std::string(suffix)), 0);
    }
}

void purchases::barelsGet() {
    if (pay(figures().barrels, kNotOwned, true)) {
        // This flag only brings up the mark; a second purchase charges again and clears the taken
        // flags once more.
        nm::Prefs::set_int(keys::barels, 1);
        restock("Barrel (", ")", barelsNum);
        buyTune();
    }
}

void purchases::foodGet() {
    if (pay(figures().food, kNotOwned, true)) {
        nm::Prefs::set_int(keys::food, 1);
        restock("food", "", foodNum);
        buyTune();
    }
}

// The same key serves as the check and the record: pay refuses when it is 1, so a repeated press
// costs nothing. The flag must be set after pay, since setting it first would make pay refuse the
// purchase.
void purchases::buy_once(std::string_view key, const Economy::Goods& goods) {
    if (pay(goods, key, true)) {
        nm::Prefs::set_int(key, 1);
        buyTune();
    }
}

void purchases::mapGet() {
    buy_once(keys::MAP, figures().map);
}

void purchases::armor20Get() {
    buy_once(keys::armor20, figures().armor20);
}

void purchases::armor40Get() {
    buy_once(keys::armor40, figures().armor40);
}

void purchases::armor60Get() {
    buy_once(keys::armor60, figures().armor60);
}

void purchases::buyPatrons() {
    // A short balance for ammunition is not even logged.
    if (pay(figures().ammunition, kNotOwned, false)) {
        // Rounds add to those already held, and no owned flag is written, so ammunition has no
        // mark in update.
        stored::add_to_count(keys::patron, figures().ammunition.rounds);
        buyTune();
    }
}

// The callback holds no pointer to the shop: the video may end after the shop is gone.
void purchases::addMoney() {
    ad_calls::offer_rewarded_video(&purchases::AdCallbackHandler);
}

// Static, so that it fits the plain function pointer offer_rewarded_video takes.
void purchases::AdCallbackHandler(nm::ShowResult result) {
    ad_calls::pay_for_rewarded_video(result);
}

// Also a handler of its own; without an audio source on this object the purchase still stands,
// just silently.
void purchases::buyTune() {
    if (auto* source = object().get_component<nm::AudioSource>()) {
        source->play();
    }
}
