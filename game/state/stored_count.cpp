/*
 * Reads and changes integer preferences as counts, clamping both the stored value and the new sum.
 */
#include "game/state/stored_count.h"

#include "engine/prefs/prefs.h"

#include <algorithm>
#include <limits>

namespace stored {

int saturating_add(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    // Only operands of the same sign overflow, so b's sign tells which limit was passed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int count(std::string_view key) {
    return std::clamp(nm::Prefs::get_int(key), 0, kMaxCount);
}

int add_to_count(std::string_view key, int amount) {
    // A stored -5 counts as 0, so adding 10 gives 10.
    const int next = std::clamp(saturating_add(count(key), amount), 0, kMaxCount);
    nm::Prefs::set_int(key, next);
    return next;
}

} // namespace stored
