// Inputs that are not what a flag expects: a fifo, a folder or a device where a file belongs, a
// log that cannot be written, a name of megabytes, a second copy of the game on one store. Each
// is refused at once with a message, and nothing that is not the game's own file is touched.
//
// Device nodes are made by the test in its own folder (root only; those cases are skipped
// without it), never the machine's own.

#include "engine/prefs/store_lock.h"
#include "tests/cli/cli_fixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using nm::test::Cli;
using nm::test::GameResult;
using nm::test::write_file;

// The kernel's null and zero devices, as numbers for a node of the test's own.
constexpr unsigned kMemMajor = 1;
constexpr unsigned kNullMinor = 3;
constexpr unsigned kZeroMinor = 5;

class OddInputs : public Cli {
protected:
    // A character device node at `path`; false where the test may not make one.
    static bool make_device(const fs::path& path, unsigned minor) {
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(kMemMajor, minor)) == 0;
    }
    static void make_fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }

    static dev_t device_of(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return S_ISCHR(st.st_mode) ? st.st_rdev : 0;
    }

    std::vector<std::string> with(const std::string& flag, const fs::path& value) {
        auto args = headless("frames 1\n");
        if (flag == "--script") {
            args.back() = value.string();
        } else if (flag == "--prefs") {
            args[2] = value.string();
        } else {
            args.insert(args.end(), {flag, value.string()});
        }
        return args;
    }
};

TEST_F(OddInputs, WhatIsNotARegularFileIsRefusedAtOnce) {
    struct Case {
        std::string flag;
        std::string kind; // "fifo", "folder", "null" or "zero"
        int code;
        std::string message;
    };
    const std::vector<Case> cases{
        {"--script", "fifo", 2, "is a fifo, not a regular file"},
        {"--script", "folder", 2, "is a folder, not a regular file"},
        {"--script", "zero", 2, "is a character device, not a regular file"},
        {"--settings", "fifo", 3, "is a fifo, not a regular file; expected the settings file"},
        {"--settings", "zero", 3, "is a character device, not a regular file"},
        {"--prefs", "fifo", 2, "is a fifo, not a preference file"},
        {"--prefs", "folder", 2, "is a folder, not a preference file"},
        {"--prefs", "null", 2, "is a character device, not a preference file"},
        {"--log", "fifo", 2, "a fifo that nothing reads"},
        {"--log", "folder", 2, "cannot open the log file"},
    };
    for (const auto& c : cases) {
        const fs::path odd = dir_ / ("odd-" + c.kind);
        fs::remove_all(odd);
        if (c.kind == "fifo") {
            make_fifo(odd);
        } else if (c.kind == "folder") {
            fs::create_directories(odd);
        } else if (!make_device(odd, c.kind == "null" ? kNullMinor : kZeroMinor)) {
            continue; // not root
        }
        const GameResult r = run(with(c.flag, odd));
        EXPECT_EQ(r.code, c.code) << c.flag << " " << c.kind << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << c.flag << " " << c.kind << ": " << r.err;
        // Left where it was, as it was: a store is never moved aside when it is not a file.
        EXPECT_EQ(fs::status(odd).type(), c.kind == "fifo"     ? fs::file_type::fifo
                                          : c.kind == "folder" ? fs::file_type::directory
                                                               : fs::file_type::character);
        if (c.kind == "null") {
            EXPECT_EQ(device_of(odd), makedev(kMemMajor, kNullMinor));
        }
        EXPECT_FALSE(fs::exists(nm::StoreLock::lock_path(odd))) << "a lock beside " << c.kind;
        for (const auto& item : fs::directory_iterator(dir_)) {
            EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos)
                << item.path();
        }
    }
}

// A full device takes the log's lines and loses them: the game says so once, and plays on.
TEST_F(OddInputs, ALogThatCannotBeWrittenIsSaidOnce) {
    auto args = headless("frames 3\n");
    args.insert(args.end(), {"--log", "/dev/full"});
    const GameResult r = run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string said = "cannot write the log file (No space left on device)";
    const auto first = r.err.find(said);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, first + 1), std::string::npos) << r.err;
}

// A name of megabytes in a flag, a script or a data file: the message names it, cut short.
// (One argument holds at most 128 KiB; a script past 64 MiB is refused unread.)
TEST_F(OddInputs, HugeNamesAreCutShortInMessages) {
    const std::string huge(10U << 20U, 'n');
    const std::string long_flag(100000, 'n');
    const fs::path root = copy_data();
    write_file(root / "scenes" / "1_maze.json",
               R"({"objects": [{"name": "W", "components": [{"type": "walls", ")" + huge +
                   R"(": 1}]}]})");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
        bool names_it = true; // the message quotes the name, cut and marked "..."
    };
    const std::vector<Case> cases{
        {{"--" + long_flag}, 2, "unknown argument \"--nnn"},
        {{"--scene", long_flag}, 2, "--scene needs a whole number of at least 0, got \"nnn"},
        {headless("frames 1\ntap \"" + huge + "\"\n", "1.scn"), 2, "line 2: tap"},
        {headless("fra" + huge + " 1\n", "2.scn"), 2, "line 1: unknown command \"frannn"},
        {headless("frames " + huge + "\n", "3.scn"), 2, "line 1: frames: expected a count"},
        {headless("frames 1\n", "4.scn"), 2, "bytes, more than the 67108864 it may hold", false},
        {headless("scene 1\n", "5.scn"), 3, "component \"walls\": unknown field \"nnn"},
    };
    fs::resize_file(dir_ / "4.scn", 65U << 20U); // sparse: no disk is used
    for (const auto& c : cases) {
        const GameResult r = run(c.args, {"NIGHTMAZE_DATA=" + root.string()});
        EXPECT_EQ(r.code, c.code) << c.message << ": " << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 4000U) << c.message;
        if (c.names_it) {
            EXPECT_NE(r.err.find("...\""), std::string::npos) << "not marked as cut: " << c.message;
        }
    }
}

// Two copies on one store would each keep their own coins and overwrite the other's. The lock
// is the system's: while any process holds it the game refuses the store, and a killed game
// leaves nothing behind.
TEST_F(OddInputs, OneGamePerStore) {
    const fs::path prefs = dir_ / "prefs.sqlite";
    const fs::path lock = nm::StoreLock::lock_path(prefs);
    auto holds_lock = [&] {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    };
    {
        // Held by the test, as by a game started first.
        write_file(lock, "");
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        const GameResult second = run(headless("set-pref money int 5\n"));
        ::close(fd);
        EXPECT_EQ(second.code, 2) << second.err;
        EXPECT_NE(second.err.find("the game is already running with the store \"" + prefs.string() +
                                  "\""),
                  std::string::npos)
            << second.err;
        EXPECT_FALSE(fs::exists(prefs)) << "the second copy opened the store";
    }
    // A game that runs holds it; killed, it holds nothing, and the next game plays.
    const pid_t first = start(headless("frames 100000000\n", "long.scn"));
    bool seen = false;
    for (int i = 0; i < 6000 && !seen; ++i) {
        seen = holds_lock();
        if (!seen) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(seen) << "the running game does not hold the lock";
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    EXPECT_EQ(finish(first).code, -SIGKILL);
    const GameResult after = run(headless("set-pref money int 5\nexpect-pref money int 5\n"));
    EXPECT_EQ(after.code, 0) << after.err;
}

} // namespace
