/*
 * Builds the product table afresh from the current economy figures on every call, and finds a
 * product by a linear search through it.
 */
#include "game/economy/store_goods.h"

#include "game/state/economy.h"
#include "game/state/keys.h"

#include <algorithm>

std::array<StoreGoods, 4> store_goods() {
    const Economy& e = Economy::current();
    return {{
        {"small_bag", e.small_bag.coins, e.small_bag.skill, {}},
        {"mid_bag", e.mid_bag.coins, e.mid_bag.skill, {}},
        {"big_bag", e.big_bag.coins, e.big_bag.skill, {}},
        {"noads", 0, 0, keys::noads},
    }};
}

std::optional<StoreGoods> find_store_goods(std::string_view product) {
    const std::array<StoreGoods, 4> all = store_goods();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [product](const StoreGoods& g) { return g.product == product; });
    // The entry is copied out because the table is local and ends with this call; an unknown
    // product gives nullopt.
    return it != all.end() ? std::optional(*it) : std::nullopt;
}
