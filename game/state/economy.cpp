/*
 * Builds the game's figures for shop goods, pickups and coin bags from one JSON file, and hands
 * the installed set out through the engine context. Reading is strict: ConfigReader throws a
 * DataError on a missing section or field, an unknown key or a number out of range, so load
 * returns either a full Economy or nothing. install supplies the object that current looks up.
 */
#include "game/state/economy.h"

#include "engine/core/json_file.h"
#include "game/state/config_reader.h"
#include "game/state/stored_count.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Prices, skill, coins and rounds in the file share the limit of the stored counts, so no single
// figure can exceed it.
constexpr int kMax = stored::kMaxCount;
constexpr int kMaxHealth = 100;

} // namespace

Economy Economy::load(const std::filesystem::path& file) {
    const nlohmann::json doc = nm::read_json_object(file, "the economy file");
    const ConfigReader r(file);
    r.only(doc, "", {"shop", "pickups", "store"});
    Economy e;
    const auto& shop = r.object(
        doc, "", "shop", {"barrels", "food", "map", "armor20", "armor40", "armor60", "ammunition"});
    const auto goods = [&](const char* key, Goods& g) {
        // The dotted path is for error messages: a bad price for food is reported as field
        // shop.food.price.
        const std::string path = std::string("shop.") + key;
        // Compared as a string_view, since == on two const char pointers would compare addresses.
        // Only ammunition may hold rounds: the same key under food is refused, and the other goods
        // keep the rounds that Goods starts with.
        const bool rounds = std::string_view(key) == "ammunition";
        const auto& o = rounds ? r.object(shop, "shop", key, {"price", "skill", "rounds"})
                               : r.object(shop, "shop", key, {"price", "skill"});
        g.price = r.number(o, path, "price", 0, kMax);
        g.skill = r.number(o, path, "skill", 0, kMax);
        if (rounds) {
            g.rounds = r.number(o, path, "rounds", 0, kMax);
        }
    };
    goods("barrels", e.barrels);
    goods("food", e.food);
    goods("map", e.map);
    goods("armor20", e.armor20);
    goods("armor40", e.armor40);
    goods("armor60", e.armor60);
    goods("ammunition", e.ammunition);

    const auto& pickups =
        r.object(doc, "", "pickups", {"barrel", "food", "gun", "coin", "coinLot", "lastRoom"});
    const auto pickup = [&](const char* key, Pickup& p,
                            std::initializer_list<std::string_view> fields) {
        const std::string path = std::string("pickups.") + key;
        const auto& o = r.object(pickups, "pickups", key, fields);
        // The one list both limits the keys allowed and drives the reading, so a field that is
        // accepted is also required and read.
        for (const std::string_view name : fields) {
            const std::string f(name);
            if (name == "skill") {
                p.skill = r.number(o, path, f, 0, kMax);
            } else if (name == "coins") {
                p.coins = r.number(o, path, f, 0, kMax);
            } else if (name == "rounds") {
                p.rounds = r.number(o, path, f, 0, kMax);
            } else {
                // Takes a name not matched above as health, from 0 to 100; a new kind of field
                // needs its own branch before this one.
                p.health = static_cast<float>(r.number(o, path, f, 0, kMaxHealth));
            }
        }
    };
    pickup("barrel", e.barrel, {"skill", "health"});
    pickup("food", e.food_item, {"skill", "health"});
    pickup("gun", e.gun, {"skill", "rounds"});
    pickup("coin", e.coin, {"skill", "coins"});
    pickup("coinLot", e.coin_lot, {"skill", "coins"});
    pickup("lastRoom", e.last_room, {"skill"});

    const auto& store = r.object(doc, "", "store", {"small_bag", "mid_bag", "big_bag"});
    const auto bag = [&](const char* key, Bag& b) {
        const std::string path = std::string("store.") + key;
        const auto& o = r.object(store, "store", key, {"coins", "skill"});
        b.coins = r.number(o, path, "coins", 0, kMax);
        b.skill = r.number(o, path, "skill", 0, kMax);
    };
    bag("small_bag", e.small_bag);
    bag("mid_bag", e.mid_bag);
    bag("big_bag", e.big_bag);
    return e;
}

const Economy& Economy::current(nm::CallSite where) {
    return nm::EngineContext::require_setting<Economy>("economy figures", where);
}

void Economy::install(const Economy* e) {
    nm::EngineContext::require().set_setting(e);
}
