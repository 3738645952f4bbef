#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace nm {
namespace {

// The store's worker thread logs its failed commits while the game logs from the main thread.
TEST(Log, LinesFromTwoThreadsAreAllKept) {
    Log::set_capture(false); // forgets the lines of earlier tests
    Log::set_capture(true);
    constexpr int kLines = 2000;
    const auto write = [](const std::string& text) {
        for (int i = 0; i < kLines; ++i) {
            Log::write(text + " line");
        }
    };
    std::thread worker(write, "worker");
    write("main");
    worker.join();
    EXPECT_EQ(Log::count_containing("worker line"), std::size_t{kLines});
    EXPECT_EQ(Log::count_containing("main line"), std::size_t{kLines});
    Log::set_capture(false);
}

} // namespace
} // namespace nm
