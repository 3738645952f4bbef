#pragma once
// Gains of stored counts (coins, skill points, rounds): the sum stops at the int32 limits, so a
// huge balance never wraps round to a negative one.

#include "engine/prefs/prefs.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace counts {

constexpr int saturating_add(int value, int amount) {
    const std::int64_t sum = std::int64_t{value} + amount;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

// Reads the key, adds and writes it back at once.
inline void add_stored(std::string_view key, int amount) {
    nm::Prefs::set_int(key, saturating_add(nm::Prefs::get_int(key), amount));
}

} // namespace counts
