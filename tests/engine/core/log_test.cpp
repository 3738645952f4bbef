#include "engine/core/log.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

std::filesystem::path log_path(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("nm_log_" + std::to_string(::getpid()) + "_" + name + ".txt");
}

std::size_t lines_in(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        n += line.starts_with("line ") ? 1 : 0;
    }
    return n;
}

TEST(Log, LinesAreNotWrittenOneByOne) {
    const auto file = log_path("buffered");
    Log::set_file(file);
    for (int i = 0; i < 100; ++i) {
        Log::write("line " + std::to_string(i));
    }
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    Log::close();
    EXPECT_EQ(lines_in(file), 100u);
    std::filesystem::remove(file);
}

TEST(Log, AWaitingLineIsWrittenOnceItIsASecondOld) {
    const auto file = log_path("aged");
    Log::set_file(file);
    Log::write("line first");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Log::write("line second");
    EXPECT_EQ(lines_in(file), 2u);
    Log::close();
    std::filesystem::remove(file);
}

// However the game's own code ends, every line written before reaches the file.
TEST(Log, NoLineIsLostWhenTheGameCrashesOrExits) {
    struct Case {
        const char* name;
        void (*end)();
        bool crashes;
    };
    const Case cases[] = {
        {"abort", [] { std::abort(); }, true},
        {"segfault", [] { ::raise(SIGSEGV); }, true},
        // On a thread of its own, where nothing catches it (the test framework would).
        {"uncaught", [] { std::thread([] { throw std::runtime_error("lost"); }).join(); }, true},
        {"exit", [] { std::exit(0); }, false},
    };
    for (const Case& c : cases) {
        const auto file = log_path(c.name);
        const pid_t pid = ::fork();
        if (pid == 0) {
            Log::set_file(file);
            for (int i = 0; i < 500; ++i) {
                Log::write("line " + std::to_string(i));
            }
            c.end();
            ::_exit(99);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The signal goes on to the handler before ours: under a sanitizer that one reports
        // and exits, so a crash shows only as not a clean exit.
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_EQ(clean, !c.crashes) << c.name << " ended with status " << status;
        EXPECT_EQ(lines_in(file), 500u) << c.name;
        std::filesystem::remove(file);
    }
}

} // namespace
} // namespace nm
