// The store on a disk that fails for reasons other than damage: a full disk at start-up and
// mid-run, a read-only mount, folder and file. The file is never moved aside, the game plays on
// with what it holds, the failure is logged once, and writing resumes when it can.
//
// A full disk is a tiny tmpfs and a read-only mount a read-only bind mount, both in a mount
// namespace of the test's own (root only: the tests skip without it); a read-only folder or file
// is one marked immutable, which holds even for root.

#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/prefs_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nm::test {
namespace {

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets or clears the immutable flag; false where the file system or the rights do not allow it.
bool set_immutable(const std::filesystem::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Once per process, before any store starts its thread: mounts made here stay in the test.
bool private_mounts() {
    static const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

class DiskTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        if (!private_mounts()) {
            GTEST_SKIP() << "needs root for a mount namespace of its own";
        }
    }
    void TearDown() override {
        for (const auto& path : immutable_) {
            set_immutable(path, false);
        }
        while (mounts_ > 0) {
            ::umount2(dir_.c_str(), MNT_DETACH);
            --mounts_;
        }
        PrefsTest::TearDown();
    }

    void small_disk() {
        ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=512k"), 0) << errno;
        ++mounts_;
    }
    // Fills the disk to the last byte.
    void fill() {
        std::ofstream filler(filler_path(), std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    void free_space() { std::filesystem::remove(filler_path()); }
    void read_only_mount() {
        ASSERT_EQ(::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr), 0) << errno;
        ++mounts_;
        ASSERT_EQ(
            ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
            << errno;
    }
    void writable_mount() {
        ASSERT_EQ(::umount2(dir_.c_str(), MNT_DETACH), 0) << errno;
        --mounts_;
    }
    void immutable(const std::filesystem::path& path) {
        if (!set_immutable(path, true)) {
            GTEST_SKIP() << "no immutable flag on this file system";
        }
        immutable_.push_back(path);
    }

    void store_with_values() {
        PrefStore store(file());
        store.set_int("money", 7);
        store.set_string("name", "kept");
    }
    // No file beside the store was moved aside.
    void expect_nothing_moved() {
        for (const auto& item : std::filesystem::directory_iterator(dir_)) {
            EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos)
                << item.path();
        }
        EXPECT_TRUE(std::filesystem::exists(file()));
    }
    void expect_lines(std::size_t n, const std::string& last) {
        const auto lines = log_lines();
        ASSERT_EQ(lines.size(), n);
        EXPECT_NE(lines.back().find(last), std::string::npos) << lines.back();
    }
    std::filesystem::path filler_path() const { return dir_ / "filler"; }

private:
    int mounts_ = 0;
    std::vector<std::filesystem::path> immutable_;
};

TEST_F(DiskTest, FullDiskAtStartKeepsTheStoreAndSavesOnceThereIsRoom) {
    small_disk();
    store_with_values();
    fill();
    {
        PrefStore store(file(), logger());
        EXPECT_EQ(store.get_int("money"), 7);
        EXPECT_EQ(store.get_string("name"), "kept");
        expect_lines(1, "cannot write");
        store.set_int("money", 8);
        store.flush_and_wait();
        store.set_string("more", std::string(100000, 'm'));
        store.flush_and_wait();
        expect_lines(1, "cannot write"); // once, not at every flush
        expect_nothing_moved();
        free_space();
        store.flush_and_wait();
        expect_lines(2, "again");
    }
    const PrefStore reopened(file());
    EXPECT_EQ(reopened.get_int("money"), 8);
    EXPECT_EQ(reopened.get_string("name"), "kept");
    EXPECT_EQ(reopened.get_string("more").size(), 100000u);
}

TEST_F(DiskTest, FullDiskMidRunKeepsTheChangesUntilThereIsRoom) {
    small_disk();
    {
        PrefStore store(file(), logger());
        store.set_int("money", 1);
        store.flush_and_wait();
        fill();
        for (int i = 0; i < 20; ++i) {
            store.set_string("key" + std::to_string(i), std::string(20000, 'a'));
            store.flush_and_wait();
        }
        expect_lines(1, "could not save");
        EXPECT_EQ(store.get_string("key19").size(), 20000u);
        free_space();
        store.flush_and_wait();
        expect_lines(2, "again");
    }
    const PrefStore reopened(file());
    EXPECT_EQ(reopened.get_int("money"), 1);
    EXPECT_EQ(reopened.get_string("key19").size(), 20000u);
}

// A run killed before its journal was folded into the file leaves the journal holding most of a
// small disk. The next run's saves need room the journal could give back: a full disk folds it
// in and tries again, rather than failing at every save for good.
TEST_F(DiskTest, AJournalLeftByAKilledRunGivesItsRoomBack) {
    small_disk();
    store_with_values();
    // Room kept back from the killed run, for the next one to start in.
    const auto reserve = dir_ / "reserve";
    std::ofstream(reserve, std::ios::binary) << std::string(65536, 'r');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The killed run: commits of one row until the disk is full, its journal never folded
        // in, no clean close.
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(file().c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr) ==
                      SQLITE_OK;
        const std::string value(3000, 'w');
        int commits = 0;
        for (; ok; ++commits) {
            const std::string sql =
                "INSERT OR REPLACE INTO prefs VALUES('killed', 2, NULL, NULL, '" + value + "')";
            ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        ::_exit(commits > 20 && sqlite3_errcode(db) == SQLITE_FULL ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove(reserve);
    {
        PrefStore store(file(), logger());
        EXPECT_EQ(store.get_int("money"), 7);
        EXPECT_EQ(store.get_string("killed").size(), 3000U);
        // More than the room there is, less than the journal holds.
        store.set_string("big", std::string(100000, 'b'));
        store.flush_and_wait();
        EXPECT_TRUE(log_lines().empty()) << log_lines().front();
    }
    const PrefStore reopened(file());
    EXPECT_EQ(reopened.get_string("big").size(), 100000U);
    EXPECT_EQ(reopened.get_int("money"), 7);
}

// Changes that never reached the disk are said to be lost, once, as the game ends.
TEST_F(DiskTest, ChangesUnsavedAtTheEndAreSaidToBeLost) {
    small_disk();
    {
        PrefStore store(file(), logger());
        store.set_int("money", 1);
        store.flush_and_wait();
        fill();
        store.set_string("a", std::string(20000, 'a'));
        store.set_string("b", std::string(20000, 'b'));
    }
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("could not save"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1],
              "prefs: 2 changes could not be saved to \"" + file().string() + "\" and are lost");
    // Saved as soon as there was room, nothing is said at the end.
    free_space();
    {
        PrefStore store(file(), logger());
        store.set_int("money", 2);
    }
    EXPECT_EQ(log_lines().size(), 2U);
    EXPECT_EQ(PrefStore(file()).get_int("money"), 2);
}

TEST_F(DiskTest, ReadOnlyMountIsReadAndWrittenOnceWritable) {
    store_with_values();
    read_only_mount();
    {
        PrefStore store(file(), logger());
        EXPECT_EQ(store.get_int("money"), 7);
        expect_lines(1, "cannot write");
        store.set_int("money", 9);
        store.flush_and_wait();
        store.flush_and_wait();
        expect_lines(1, "cannot write");
        expect_nothing_moved();
        writable_mount();
        store.flush_and_wait();
        expect_lines(2, "again");
    }
    EXPECT_EQ(PrefStore(file()).get_int("money"), 9);
}

TEST_F(DiskTest, ReadOnlyFolderIsReadNotMoved) {
    store_with_values();
    immutable(dir_);
    {
        PrefStore store(file(), logger());
        EXPECT_EQ(store.get_int("money"), 7);
        EXPECT_EQ(store.get_string("name"), "kept");
        expect_lines(1, "cannot write");
        expect_nothing_moved();
    }
}

// A file in rollback-journal mode, as another tool may leave it, that is read-only.
TEST_F(DiskTest, ReadOnlyFileInRollbackModeIsReadNotReplaced) {
    store_with_values();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = read_bytes(file());
    immutable(file());
    {
        PrefStore store(file(), logger());
        EXPECT_EQ(store.get_int("money"), 7);
        expect_lines(1, "cannot write");
        store.set_int("money", 3);
    }
    expect_nothing_moved();
    EXPECT_EQ(read_bytes(file()), before);
}

} // namespace
} // namespace nm::test
