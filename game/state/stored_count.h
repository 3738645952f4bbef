#pragma once
// Counts the game keeps in the store (money, skill points, rounds): never below 0 and never past
// kMaxStoredCount, whatever a pickup adds or a hand-edited store holds. Every change of a stored
// count goes through add_to_stored_count.

#include <string_view>

namespace stored {

// Far beyond what play earns, and far from the int limit so that a sum of two never wraps.
inline constexpr int kMaxCount = 999'999'999;

// a + b without overflow: the result stops at the int limits.
int saturating_add(int a, int b);

// The stored value of `key`, read within 0..kMaxCount.
int count(std::string_view key);

// Adds `amount` (which may be negative) to the count of `key`, staying within 0..kMaxCount;
// returns the new count.
int add_to_count(std::string_view key, int amount);

} // namespace stored
