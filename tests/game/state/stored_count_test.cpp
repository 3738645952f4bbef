// Stored counts: sums that would pass the int limit, or a damaged stored value, stay in range.

#include "engine/prefs/prefs.h"
#include "game/state/stored_count.h"
#include "tests/support/scoped_context.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(StoredCount, SaturatingAddStopsAtTheIntLimits) {
    struct Case {
        int a, b, sum;
    };
    // The cases go past a limit in both directions. Adding kMin and kMax gives an exact -1,
    // because operands of opposite sign cannot overflow, so nothing may be clamped there.
    for (const Case c : {Case{2, 3, 5}, Case{kMax, 1, kMax}, Case{kMax - 5, 90, kMax},
                         Case{kMin, -1, kMin}, Case{kMin, kMax, -1}, Case{-7, 2, -5}}) {
        EXPECT_EQ(stored::saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

TEST(StoredCount, AddingKeepsTheCountWithinRange) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("nm_stored_count_" + std::to_string(::getpid()) + ".sqlite");
    {
        nm::test::ScopedContext context;
        nm::PrefStore store(file);
        context.use(&store);
        struct Case {
            int stored, amount, after;
        };
        // These rows show that the stored value is brought into range before the amount is added.
        // A stored -50 plus 10 gives 10, not 0, and kMax minus 1 gives kMaxCount - 1. The sum is
        // then clamped as well.
        for (const Case c :
             {Case{5, 90, 95}, Case{kMax - 10, 500, stored::kMaxCount},
              Case{stored::kMaxCount - 1, 10, stored::kMaxCount}, Case{-50, 10, 10},
              Case{kMin, -1, 0}, Case{0, -1, 0}, Case{kMax, -1, stored::kMaxCount - 1}}) {
            // Writing with set_int puts the out-of-range value straight into the store, as a
            // damaged file would hold it.
            store.set_int("money", c.stored);
            EXPECT_EQ(stored::add_to_count("money", c.amount), c.after) << c.stored;
            EXPECT_EQ(store.get_int("money"), c.after) << c.stored;
        }
    }
    // The block above has already destroyed the store, so it no longer has the file open.
    std::filesystem::remove(file);
}

} // namespace
