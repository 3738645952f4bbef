/*
 * Checks that a store file stays consistent when its writer dies by SIGKILL at an arbitrary
 * moment. A forked child commits rounds in which the keys all carry one counter; the parent waits
 * for a byte on a pipe, lets the child run on, kills it and reopens the file. Equal counters then
 * show that no round was half applied. The rounds share one file, so a later child goes on from
 * what the earlier one left.
 */
#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/prefs_fixture.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nm::test {
namespace {

constexpr int kKeys = 200;

std::string key(int i) {
    return "counter" + std::to_string(i);
}

// Writes a rising counter to every key, flushing each round, until killed. It tells the parent
// through `ready` once the first round is on disk.
[[noreturn]] void write_forever(const std::filesystem::path& file, int ready) {
    PrefStore store(file);
    // Resumes from the last committed counter, or from 0 in a new file, so the parent can demand
    // that the value grows from one child to the next.
    int start = store.get_int(key(0));
    for (int counter = start + 1;; ++counter) {
        for (int i = 0; i < kKeys; ++i) {
            store.set_int(key(i), counter);
        }
        store.set_float("counter as float", static_cast<float>(counter));
        store.set_string("counter as text", std::to_string(counter));
        if (counter == start + 1) {
            store.flush_and_wait();
            const char byte = 1;
            (void)!write(ready, &byte, 1);
        } else {
            store.flush();
        }
    }
}

TEST_F(PrefsTest, KilledWriterLeavesWholeCommits) {
    int last = 0;
    for (int round = 0; round < 3; ++round) {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_ends[0]);
            write_forever(file(), pipe_ends[1]);
        }
        // If the parent kept this end open, the read below would block for good after an early
        // death of the child instead of returning 0.
        close(pipe_ends[1]);
        char byte = 0;
        ASSERT_EQ(read(pipe_ends[0], &byte, 1), 1) << "the writer died before its first commit";
        close(pipe_ends[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // Every key holds the value of the same, last committed round.
        PrefStore store(file(), logger());
        EXPECT_TRUE(log_lines().empty()) << log_lines().front();
        const int counter = store.get_int(key(0));
        EXPECT_GT(counter, last) << "round " << round;
        for (int i = 0; i < kKeys; ++i) {
            ASSERT_EQ(store.get_int(key(i)), counter) << key(i) << " in round " << round;
        }
        EXPECT_EQ(store.get_float("counter as float"), static_cast<float>(counter));
        EXPECT_EQ(store.get_string("counter as text"), std::to_string(counter));
        last = counter;
    }
}

} // namespace
} // namespace nm::test
