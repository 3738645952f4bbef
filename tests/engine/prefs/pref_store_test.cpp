/*
 * Exercises PrefStore from its typed setters and getters to what ends up in the SQLite file. A
 * change counts as unflushed until tick(), flush() or a PrefsSubsystem callback hands it to the
 * writer, which then commits it. Durability is checked by letting a store go out of scope, or
 * waiting on it, and opening a second store on the same path, so the values read come from the
 * file and not from memory. flush_and_wait() stands where the next line depends on the commit
 * having been tried.
 */
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_subsystem.h"
#include "tests/engine/prefs/prefs_fixture.h"
#include "tests/support/scoped_context.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace nm::test {
namespace {

using Type = PrefStore::Type;

// No getter converts: money holds the int 7, yet get_float gives 0.0f and not 7.0f.
TEST_F(PrefsTest, MissingKeysAndOtherTypesReadAsDefaults) {
    PrefStore store(file());
    EXPECT_EQ(store.get_int("money"), 0);
    EXPECT_EQ(store.get_float("Health"), 0.0f);
    EXPECT_EQ(store.get_string("Language"), "");
    // A getter's 0 cannot tell a missing key from a stored zero, so presence is checked with
    // find().
    EXPECT_EQ(store.find("money"), nullptr);

    store.set_int("money", 7);
    store.set_float("Health", 42.5f);
    store.set_string("Language", "Ukr");
    EXPECT_EQ(store.get_float("money"), 0.0f);
    EXPECT_EQ(store.get_string("money"), "");
    EXPECT_EQ(store.get_int("Health"), 0);
    EXPECT_EQ(store.get_int("Language"), 0);
    EXPECT_EQ(store.get_float("Language"), 0.0f);

    // A write of another type replaces the type, and the old value is gone.
    store.set_string("money", "lots");
    EXPECT_EQ(store.get_int("money"), 0);
    EXPECT_EQ(store.get_string("money"), "lots");
    ASSERT_NE(store.find("money"), nullptr);
    EXPECT_EQ(store.find("money")->type, Type::String);
    store.set_int("money", 0);
    // The zero just written equals the default, so only the type shows that the write replaced the
    // string.
    EXPECT_EQ(store.find("money")->type, Type::Int);
    EXPECT_EQ(store.get_string("money"), "");
}

TEST_F(PrefsTest, KeysAreCaseSensitive) {
    PrefStore store(file());
    store.set_int("Coin (3)destroyed", 1);
    store.set_int("Coin (3)Destroyed", 2);
    EXPECT_EQ(store.get_int("Coin (3)destroyed"), 1);
    EXPECT_EQ(store.get_int("Coin (3)Destroyed"), 2);
    // This spelling was never written, so it must match neither of the two stored keys.
    EXPECT_EQ(store.get_int("coin (3)destroyed"), 0);
}

TEST_F(PrefsTest, ValuesSurviveReopening) {
    // Multi-byte characters and both kinds of quote: a value spliced unescaped into SQL text would
    // not survive this.
    const std::string text = "Привіт, \"світ\" 'quoted'; ñ ça — 😀";
    // The length is given because a plain literal would end at the NUL and leave just "a". It
    // serves as key and value, so both must be stored by length.
    const std::string with_nul("a\0b", 3);
    const std::vector<float> floats = {-0.1f,
                                       3.14159274f,
                                       -1234.5678f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity(),
                                       -0.0f,
                                       std::numeric_limits<float>::quiet_NaN()};
    // Appended rather than prepended: GCC 12 at -O3 takes "f" + std::to_string(i) for an
    // overlapping copy.
    const auto float_key = [](std::size_t i) { return std::string("f").append(std::to_string(i)); };
    {
        // This store must be destroyed before the second one opens, so its destructor also has to
        // save the last change, which follows the flush().
        PrefStore store(file());
        store.set_int("min", std::numeric_limits<int>::min());
        store.set_int("max", std::numeric_limits<int>::max());
        store.set_int("zero", 0); // a stored zero stays present
        for (std::size_t i = 0; i < floats.size(); ++i) {
            store.set_float(float_key(i), floats[i]);
        }
        store.set_string("text", text);
        store.set_string("empty", "");
        store.set_string(with_nul, with_nul);
        store.set_string("changed", "first");
        store.flush();
        store.set_int("changed", 5); // a later batch changes the type again
    }
    PrefStore store(file());
    EXPECT_EQ(store.get_int("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.get_int("max"), std::numeric_limits<int>::max());
    ASSERT_NE(store.find("zero"), nullptr);
    EXPECT_EQ(store.find("zero")->type, Type::Int);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // The stored bits come back exactly; the game reads a NaN or infinity as a missing key.
        ASSERT_NE(store.find(float_key(i)), nullptr);
        const float read = store.find(float_key(i))->float_value;
        // Compared as bits because a NaN equals nothing, itself included, while -0.0f equals 0.0f
        // and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << i << " = " << floats[i] << " read back as " << read;
        // Elements 5 (-infinity) and 7 (NaN) come back as 0.0f here although find() has just shown
        // them present.
        EXPECT_EQ(store.get_float(float_key(i)), std::isfinite(floats[i]) ? floats[i] : 0.0f) << i;
    }
    EXPECT_EQ(store.get_string("text"), text);
    ASSERT_NE(store.find("empty"), nullptr);
    EXPECT_EQ(store.find("empty")->type, Type::String);
    EXPECT_EQ(store.get_string(with_nul), with_nul);
    EXPECT_EQ(store.get_int("changed"), 5);
    // The row must have changed type as well as value: had the string from the first batch stayed,
    // "first" would come back.
    EXPECT_EQ(store.get_string("changed"), "");
}

// The deletion and the writes after it must reach the file in the order they were made. Deleting
// last would lose skill and asked; not deleting would bring back old0 to old49.
TEST_F(PrefsTest, DeleteAllThenWritesIsDurable) {
    {
        PrefStore store(file());
        for (int i = 0; i < 50; ++i) {
            store.set_int("old" + std::to_string(i), i);
        }
        store.set_int("skill", 300);
        // Waiting puts the 51 rows in the file, so delete_all() has saved rows to remove and not
        // just pending changes.
        store.flush_and_wait();

        // Read before the deletion, since get_int() gives 0 afterwards; the 300 is carried across
        // in this local.
        const int skill = store.get_int("skill");
        store.delete_all();
        EXPECT_EQ(store.find("old1"), nullptr);
        EXPECT_EQ(store.get_int("skill"), 0);
        EXPECT_EQ(store.dump_json(), "{}");
        store.set_int("skill", skill);
        store.set_int("asked", 1);
        store.flush();
    }
    PrefStore store(file());
    // Comparing the whole dump makes a single surviving old key fail the test.
    EXPECT_EQ(store.dump_json(), R"({"asked":{"type":"int","value":1},)"
                                 R"("skill":{"type":"int","value":300}})");
}

TEST_F(PrefsTest, DeleteAllAloneEmptiesTheFile) {
    {
        PrefStore store(file());
        store.set_int("a", 1);
        store.flush_and_wait();
        // Nothing is written or flushed after this, so the destructor alone has to carry the
        // deletion to the file.
        store.delete_all();
    }
    PrefStore store(file());
    EXPECT_EQ(store.find("a"), nullptr);
}

// A setter takes no time, so a change is dated by the last tick before it. Here "a" dates from
// 10.0: at 10.99 both changes still wait, and at 11.0 both go, though "b" is only half a second
// old.
TEST_F(PrefsTest, TickFlushesOnceTheOldestChangeIsASecondOld) {
    PrefStore store(file());
    store.tick(10.0);
    store.set_int("a", 1);
    store.tick(10.5);
    store.set_int("b", 2); // a younger change does not move the deadline
    store.tick(10.99);
    EXPECT_EQ(store.unflushed_count(), 2u);
    store.tick(11.0);
    EXPECT_EQ(store.unflushed_count(), 0u);

    // Rewriting the same value is no change; a new value is.
    store.set_int("a", 1);
    store.tick(30.0);
    EXPECT_EQ(store.unflushed_count(), 0u);
    // Dated from the tick at 30.0, so it is still held at 30.5 and handed over at 31.0.
    store.set_int("a", 3);
    store.tick(30.5);
    EXPECT_EQ(store.unflushed_count(), 1u);
    store.tick(31.0);
    EXPECT_EQ(store.unflushed_count(), 0u);

    // What tick() handed over reaches the file without any other call.
    sqlite3* reader = nullptr;
    // A connection of its own sees only what has been committed, whatever the store holds in
    // memory.
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::optional<int> stored;
    // The writer runs on its own time, so this polls up to 500 times, 10 ms apart. An empty
    // optional differs from 3, as does the earlier value 1, so neither ends the wait.
    for (int attempt = 0; attempt < 500 && stored != 3; ++attempt) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT ivalue FROM prefs WHERE key = 'a'", -1, &stmt,
                                     nullptr),
                  SQLITE_OK);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            stored = sqlite3_column_int(stmt, 0);
        }
        // Finalizing ends the read, so the sleep holds no lock against the writer and the next
        // round sees newer commits.
        sqlite3_finalize(stmt);
        if (stored != 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    sqlite3_close(reader);
    EXPECT_EQ(stored, 3);
}

// The frame loop's side of the store: the app going to the background (or pausing) hands every
// change to the writer at once, as a phone may end the process there; coming back does not.
TEST_F(PrefsTest, GoingToTheBackgroundHandsEveryChangeToTheWriter) {
    PrefStore store(file());
    PrefsSubsystem frame_side(store);
    store.set_int("a", 1);
    // False means coming back, so the change must still be counted as unflushed.
    frame_side.application_pause(false);
    EXPECT_EQ(store.unflushed_count(), 1u);
    frame_side.application_pause(true);
    EXPECT_EQ(store.unflushed_count(), 0u);
    store.set_int("b", 2);
    frame_side.scene_unloaded();
    EXPECT_EQ(store.unflushed_count(), 0u);
    store.set_int("c", 3);
    frame_side.application_quit();
    EXPECT_EQ(store.unflushed_count(), 0u);
    // A zero count shows only the handover. Reading "c" through a second store while the first is
    // still open shows that quitting also waits for the commit.
    EXPECT_EQ(PrefStore(file()).get_int("c"), 3);
}

TEST_F(PrefsTest, DumpJsonListsEveryKeySorted) {
    PrefStore store(file());
    store.set_string("b \"quoted\"", "ünï\ncode");
    store.set_int("a", -5);
    store.set_float("c", 0.1f);
    store.set_float("d", -2.5f);
    const std::string dump = store.dump_json();
    // The string value contains a line break, which must appear escaped so that the dump stays on
    // one line.
    EXPECT_EQ(dump.find('\n'), std::string::npos);
    // The key is searched for in its escaped JSON form. It was set first, so its place after "a"
    // comes from sorting.
    EXPECT_LT(dump.find("\"a\""), dump.find("\"b \\\"quoted\\\"\""));
    EXPECT_LT(dump.find("\"b \\\"quoted\\\"\""), dump.find("\"c\""));

    const auto json = nlohmann::json::parse(dump);
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json["a"], (nlohmann::json{{"type", "int"}, {"value", -5}}));
    EXPECT_EQ(json["b \"quoted\""], (nlohmann::json{{"type", "string"}, {"value", "ünï\ncode"}}));
    EXPECT_EQ(json["c"]["type"], "float");
    // Read back as a float because 0.1f is not exactly 0.1 as a double; -2.5 is exact in both, so
    // "d" can be compared as a double.
    EXPECT_EQ(json["c"]["value"].get<float>(), 0.1f);
    EXPECT_EQ(json["d"]["value"].get<double>(), -2.5);
    // The closing brace is needed in the search: "0.1" alone would also be found inside
    // 0.100000001.
    EXPECT_NE(dump.find("0.1}"), std::string::npos) << dump; // shortest form, not 0.100000001
}

TEST_F(PrefsTest, AnyCharactersInThePath) {
    // Holds characters that mean something to SQLite's file: names, to SQL and to a shell; the
    // store must take them all literally. The folders do not exist yet either.
    const std::filesystem::path odd =
        dir_ / "file:a b" / "it's; \"x\" $(rm -rf) ?mode=ro#" / "préfs ü.sqlite";
    {
        PrefStore store(odd);
        store.set_string("k", "v");
    }
    EXPECT_TRUE(std::filesystem::exists(odd));
    PrefStore store(odd);
    EXPECT_EQ(store.get_string("k"), "v");
}

TEST_F(PrefsTest, FailedCommitIsLoggedAndRetried) {
    PrefStore store(file(), logger());
    store.set_int("a", 1);
    // Commits a = 1 before the lock is taken, so the file is already set up when the next commit
    // fails.
    store.flush_and_wait();

    // Another connection holds the write lock, so the next commit fails.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.set_int("a", 2);
    store.set_string("b", "x");
    // Returns once the commit has been tried, even though it failed; the log is therefore complete
    // when it is read below.
    store.flush_and_wait();
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    // Both changes travel in one batch, so there is one line that counts 2 and not a line for
    // each.
    EXPECT_NE(lines[0].find("could not save 2 changes"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];

    // The lock has to go before the retry, or the kept batch would fail again.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.flush_and_wait(); // nothing new: the kept batch is retried
    ASSERT_EQ(log_lines().size(), 2u);
    EXPECT_NE(log_lines()[1].find("again"), std::string::npos) << log_lines()[1];

    PrefStore reopened(dir_ / "prefs.sqlite");
    EXPECT_EQ(reopened.get_int("a"), 2);
    EXPECT_EQ(reopened.get_string("b"), "x");
}

TEST_F(PrefsTest, MissingFoldersAreCreated) {
    const auto deep = dir_ / "a" / "b" / "c" / "prefs.sqlite";
    { PrefStore(deep).set_int("x", 1); }
    // Each temporary store is destroyed at the end of its statement, so the first has saved x
    // before this one opens.
    EXPECT_EQ(PrefStore(deep).get_int("x"), 1);
}

TEST(PrefStorePath, FollowsTheXdgDataFolder) {
    const char* saved_xdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv() may not stay valid once the
    // environment is changed.
    const std::optional<std::string> xdg =
        saved_xdg ? std::optional<std::string>(saved_xdg) : std::nullopt;
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(PrefStore::default_path(), "/data/home/nightmaze/NightMaze/prefs.sqlite");
    unsetenv("XDG_DATA_HOME");
    const std::filesystem::path home = std::getenv("HOME");
    EXPECT_EQ(PrefStore::default_path(), home / ".local/share/nightmaze/NightMaze/prefs.sqlite");
    // If the variable was unset at the start, the unsetenv() above has already restored that. The
    // checks are EXPECT, not ASSERT, so a failure still gets here.
    if (xdg) {
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    }
}

TEST_F(PrefsTest, FacadeForwardsToTheContextsStore) {
    ScopedContext context;
    PrefStore store(file());
    context.use(&store);
    Prefs::set_int("i", 4);
    Prefs::set_float("f", 1.5f);
    Prefs::set_string("s", "t");
    // Written through the static facade and read from the store itself, which shows that both
    // share one set of values.
    EXPECT_EQ(store.get_int("i"), 4);
    EXPECT_EQ(Prefs::get_float("f"), 1.5f);
    EXPECT_EQ(Prefs::get_string("s"), "t");
    EXPECT_EQ(&Prefs::store(), &store);
    Prefs::delete_all();
    EXPECT_EQ(Prefs::get_int("i"), 0);
}

} // namespace
} // namespace nm::test
