#pragma once
// What each store product grants: coins and skill points for the bags (their figures from the
// economy file), an option kept for good (the ad-free one) for a durable product.

#include <array>
#include <optional>
#include <string_view>

struct StoreGoods {
    std::string_view product; // the store's product identifier
    int coins = 0;
    int skill = 0;
    std::string_view option; // the key set to 1 by a durable product; empty for a bag
};

// In the order identifiers are matched; the comparison is exact and case-sensitive.
std::array<StoreGoods, 4> store_goods();
std::optional<StoreGoods> find_store_goods(std::string_view product);
