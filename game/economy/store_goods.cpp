#include "game/economy/store_goods.h"

#include "game/state/keys.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<StoreGoods, 4> kGoods{{
    {"small_bag", 250, 500, {}},
    {"mid_bag", 500, 800, {}},
    {"big_bag", 1200, 1500, {}},
    {"noads", 0, 0, keys::noads},
}};

} // namespace

std::span<const StoreGoods> store_goods() {
    return kGoods;
}

const StoreGoods* find_store_goods(std::string_view product) {
    const auto it = std::find_if(kGoods.begin(), kGoods.end(),
                                 [product](const StoreGoods& g) { return g.product == product; });
    return it != kGoods.end() ? &*it : nullptr;
}
