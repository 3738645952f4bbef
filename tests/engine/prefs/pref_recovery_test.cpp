/*
 * Gives the preference store files it cannot use as they stand and checks what it does with them.
 * Small makers build a bad file at the fixture's path, the store is then opened on it with a
 * logger, and the test reads the log, the folder and the bytes left on disk. Damaged or foreign
 * databases are expected to be renamed and replaced, odd rows dropped one by one, and paths that
 * name no regular file refused by exception. The order matters throughout: a store or connection
 * is closed before its file is read, altered or replaced.
 */
#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/prefs_fixture.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace nm::test {
namespace {

// Reads the whole file without text translation, so that two results can be compared byte for
// byte. A file that cannot be opened gives an empty string, not an error.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so the bytes are flushed and the
// file closed before the function returns.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs one or more statements through a connection of its own. sqlite3_open creates a missing
// file, which is why makers of foreign databases need no store first. The connection is closed on
// return, so the store under test meets the file as another program left it.
void run_sql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A real preference file cut in half: its later pages are gone.
void truncated_store(const std::filesystem::path& path) {
    {
        // The inner scope destroys the store, and so ends its writing, before the bytes are read.
        // The 400 values of 200 characters come to 80000 bytes, far past the size asserted below.
        PrefStore store(path);
        for (int i = 0; i < 400; ++i) {
            store.set_string("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        }
    }
    const std::string bytes = read_bytes(path);
    // Half of more than 8192 bytes is more than 4096, so the start of the file survives and still
    // looks like a database. A failed ASSERT returns from this helper only; the calling test goes
    // on with the uncut file.
    ASSERT_GT(bytes.size(), 8192u);
    write_bytes(path, bytes.substr(0, bytes.size() / 2));
}

// The fixed seed gives the same 10000 bytes at each call, so a failure can be repeated. The bytes
// do not begin with SQLite's header text, hence the reason "file is not a database".
void random_bytes(const std::filesystem::path& path) {
    std::mt19937 random(1234);
    std::string bytes(10000, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    write_bytes(path, bytes);
}

// A sound store with one value, then changed by SQL of another program.
std::function<void(const std::filesystem::path&)> store_then(const char* sql) {
    // Captures the pointer, not the text, so the SQL must outlive the returned function; string
    // literals do.
    return [sql](const std::filesystem::path& path) {
        PrefStore(path).set_int("a", 1);
        run_sql(path, sql);
    };
}

// A sound store with one value and one byte of its header changed.
std::function<void(const std::filesystem::path&)> header_byte(std::size_t offset, char value) {
    // Offsets count from the start of the file. In SQLite's header, 18 is a field of one byte,
    // while 47 is the last byte of a big-endian four-byte number starting at 44, so writing 9
    // there makes a small number 9.
    return [offset, value](const std::filesystem::path& path) {
        PrefStore(path).set_int("a", 1);
        std::string bytes = read_bytes(path);
        // Not bounds-checked: the offset has to lie inside the file. The temporary store above is
        // already destroyed, so nothing writes over the change.
        bytes[offset] = value;
        write_bytes(path, bytes);
    };
}

// The table as the store makes it, with `columns` added inside and `options` after it.
std::function<void(const std::filesystem::path&)> table_like_ours(std::string columns,
                                                                  std::string options) {
    return [columns, options](const std::filesystem::path& path) {
        // The added columns follow "svalue TEXT" directly and so must start with a comma. A CHECK
        // adds no column and a generated column takes no value in an INSERT, so only "note"
        // lengthens the row: ('a', 0, 1, NULL, NULL, ''). The value 1 also passes the CHECK of
        // less than 100.
        const std::string sql = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                                "NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT" +
                                columns + ")" + options +
                                "; INSERT INTO prefs VALUES('a', 0, 1, NULL, NULL" +
                                (columns.find("note") != std::string::npos ? ", ''" : "") + ")";
        run_sql(path, sql.c_str());
    };
}

// One way to spoil a file: make is called with the store's path before any store under test opens
// it.
struct BadFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason; // a piece of the logged reason
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.name;
}

// PrefsTest is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsMovedAsideAndTheStoreStartsFresh) {
    GetParam().make(file());
    const std::string original = read_bytes(file());

    {
        // The scope closes the fresh store before the log is counted, so a second line written
        // while saving or closing would fail the test too.
        PrefStore store(file(), logger());
        EXPECT_EQ(store.dump_json(), "{}");
        store.set_int("after", 1);
    }
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("prefs: \"" + file().string() + "\" is unreadable (", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(line.find("; starting fresh"), std::string::npos) << line;

    // The old file is kept, byte for byte, under the name the log gives.
    std::vector<std::filesystem::path> aside;
    for (const auto& item : std::filesystem::directory_iterator(dir_)) {
        const std::string name = item.path().filename().string();
        // SQLite names its side files after the database, so a moved journal would share the
        // prefix. Leaving out both suffixes counts databases only.
        if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            aside.push_back(item.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find("moved aside to \"" + aside[0].string() + "\""), std::string::npos) << line;
    EXPECT_EQ(read_bytes(aside[0]), original);

    // The fresh file works.
    EXPECT_EQ(PrefStore(file()).get_int("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, BadFileTest,
    ::testing::Values(
        BadFile{"RandomBytes", random_bytes, "file is not a database"},
        BadFile{"Truncated", truncated_store, "malformed"},
        BadFile{"ForeignTable",
                [](const std::filesystem::path& path) {
                    // A sound SQLite database of some other program: it opens without error and is
                    // turned down only for lacking the table.
                    run_sql(path, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                  "INSERT INTO scores VALUES('x', 1)");
                },
                "no preference table"},
        BadFile{"WrongColumns",
                [](const std::filesystem::path& path) {
                    // The table has the right name but two columns, so a check of the name alone
                    // would let it through.
                    run_sql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)");
                },
                "unexpected table layout"},
        BadFile{"TriggerInside",
                store_then("CREATE TABLE log(x); CREATE TRIGGER t AFTER INSERT ON "
                           "prefs BEGIN INSERT INTO log VALUES(1); END"),
                "foreign"},
        BadFile{"OnlyATriggerBeside",
                store_then("CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE "
                           "FROM prefs; END"),
                "foreign"},
        BadFile{"ExtraTable", store_then("CREATE TABLE other(x)"), "foreign"},
        BadFile{"NullableType",
                [](const std::filesystem::path& path) {
                    // Differs from the store's own table only in that type lacks NOT NULL.
                    run_sql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT "
                                  "NULL, type INTEGER, ivalue INTEGER, fvalue REAL, "
                                  "svalue TEXT)");
                },
                "unexpected table layout"},
        // Our columns, with a twist that would refuse or change our writes.
        BadFile{"CheckConstraint", table_like_ours(", CHECK(ivalue < 100)", ""),
                "unexpected table layout"},
        BadFile{"WithoutRowid", table_like_ours("", " WITHOUT ROWID"), "unexpected table layout"},
        BadFile{"Strict", table_like_ours("", " STRICT"), "unexpected table layout"},
        BadFile{"ExtraColumn", table_like_ours(", note TEXT", ""), "unexpected table layout"},
        BadFile{"HiddenGeneratedColumn", table_like_ours(", doubled INTEGER AS (ivalue * 2)", ""),
                "unexpected table layout"},
        // The write-version byte of the header says "read-only format".
        BadFile{"ReadOnlyHeaderByte", header_byte(18, 3), "readonly"},
        // A schema format number newer than any SQLite knows (found by fuzzing).
        BadFile{"UnknownSchemaFormat", header_byte(47, 9), "unsupported file format"}),
    [](const auto& info) { return std::string(info.param.name); });

// A store path that names something other than a regular file is refused, and that thing is
// left as it was: moving a device "aside" as root would take it from the whole machine. The
// device is a node the test makes (root only), never one of the machine's own.
TEST_F(PrefsTest, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
    const auto garbage = dir_ / "garbage";
    // The target of the link case below. Its content is unusable as a store, so a store that
    // followed the link would have cause to move it.
    random_bytes(garbage);
    const std::string garbage_bytes = read_bytes(garbage);
    struct Case {
        std::string kind;
        std::string says;
    };
    const std::vector<Case> cases{{"fifo", "is a fifo, not a preference file"},
                                  {"folder", "is a folder, not a preference file"},
                                  {"device", "is a character device, not a preference file"},
                                  {"link to a damaged file", "is not a regular file of its own"}};
    for (const auto& c : cases) {
        const auto odd = dir_ / "odd";
        // Clears the previous case's object, since all share one path. For a symlink this removes
        // the link and not its target, so the garbage file survives.
        std::filesystem::remove_all(odd);
        if (c.kind == "fifo") {
            ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
        } else if (c.kind == "folder") {
            std::filesystem::create_directory(odd);
        } else if (c.kind == "device") {
            // Where the node cannot be made, only this case is passed over; the link case after it
            // still runs.
            if (::mknod(odd.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                continue; // not root
            }
        } else {
            std::filesystem::create_symlink(garbage, odd);
        }
        // symlink_status does not follow links: the link case records "symlink", where status
        // would report the regular file behind it.
        const auto type = std::filesystem::symlink_status(odd).type();
        try {
            // The refusal has to come from the constructor. An exception of another type is not
            // caught here and fails the test.
            PrefStore store(odd, logger());
            ADD_FAILURE() << c.kind << " opened as a store";
        } catch (const PrefFileRefused& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // A path that was moved or deleted would now have the type not_found, and one replaced by
        // a fresh store would be a regular file.
        EXPECT_EQ(std::filesystem::symlink_status(odd).type(), type) << c.kind;
        for (const auto& item : std::filesystem::directory_iterator(dir_)) {
            EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos)
                << c.kind << ": " << item.path();
        }
    }
    EXPECT_EQ(read_bytes(garbage), garbage_bytes);
}

// Rows whose columns do not hold what their type code says are ignored, with one log line; the
// sound rows are kept.
TEST_F(PrefsTest, MismatchedRowsAreIgnored) {
    PrefStore(file()).set_int("good", 4);
    // SQLite's column types are only preferences, so 'abc' and 2.5 stay text and real in an
    // INTEGER column. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits. The two float
    // rows hold a good 1.5 in fvalue and are still dropped, so ivalue counts for floats as well.
    run_sql(file(), "INSERT INTO prefs VALUES('int_null', 0, NULL, NULL, NULL);"
                    "INSERT INTO prefs VALUES('int_text', 0, 'abc', NULL, NULL);"
                    "INSERT INTO prefs VALUES('int_real', 0, 2.5, NULL, NULL);"
                    "INSERT INTO prefs VALUES('int_wide', 0, 4294967297, NULL, NULL);"
                    "INSERT INTO prefs VALUES('float_null', 1, NULL, 1.5, NULL);"
                    "INSERT INTO prefs VALUES('float_wide', 1, -1, 1.5, NULL);"
                    "INSERT INTO prefs VALUES('string_null', 2, NULL, NULL, NULL);"
                    "INSERT INTO prefs VALUES('string_blob', 2, NULL, NULL, x'00ff');"
                    "INSERT INTO prefs VALUES('type_text', 'int', 1, NULL, NULL);"
                    "INSERT INTO prefs VALUES('type_unknown', 9, 1, NULL, NULL)");
    const PrefStore store(file(), logger());
    EXPECT_EQ(store.dump_json(), R"({"good":{"type":"int","value":4}})");
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_NE(log_lines()[0].find("ignored 10 stored values"), std::string::npos) << log_lines()[0];
}

TEST_F(PrefsTest, RepeatedBadFilesGetDistinctNames) {
    // Each round writes the same garbage over the fresh file the last store left, so the names
    // cannot be told apart by content. A reused name would leave fewer than three files.
    for (int round = 0; round < 3; ++round) {
        random_bytes(file());
        PrefStore store(file(), logger());
    }
    std::set<std::filesystem::path> aside;
    for (const auto& item : std::filesystem::directory_iterator(dir_)) {
        if (item.path().filename().string().starts_with("prefs.sqlite.corrupt-")) {
            aside.insert(item.path());
        }
    }
    EXPECT_EQ(aside.size(), 3u);
    EXPECT_EQ(log_lines().size(), 3u);
}

// A foreign file in WAL mode whose latest change lives in its journal: the change is kept in the
// file moved aside, and nothing of it leaks into the fresh one.
TEST_F(PrefsTest, AJournalledChangeStaysWithTheMovedFile) {
    const auto snapshot = dir_ / "snapshot";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT, value TEXT);"
                               "INSERT INTO prefs VALUES('a', 'b')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Copied while the connection is open: closing the last connection folds the journal into
        // the database and deletes it, and the state under test would be gone.
        std::filesystem::copy_file(file(), snapshot);
        std::filesystem::copy_file(file().string() + "-wal", snapshot.string() + "-wal");
        sqlite3_close(db);
    }
    // Both files are renamed, because SQLite finds a journal by the database's name plus "-wal".
    std::filesystem::rename(snapshot, file());
    std::filesystem::rename(snapshot.string() + "-wal", file().string() + "-wal");

    { PrefStore(file(), logger()).set_int("b", 1); }
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_NE(log_lines()[0].find("unexpected table layout"), std::string::npos) << log_lines()[0];
    EXPECT_EQ(PrefStore(file()).dump_json(), R"({"b":{"type":"int","value":1}})");

    std::filesystem::path aside;
    for (const auto& item : std::filesystem::directory_iterator(dir_)) {
        if (item.path().filename().string().starts_with("prefs.sqlite.corrupt-")) {
            aside = item.path();
        }
    }
    sqlite3* db = nullptr;
    // The table and its row were written to the journal alone, so the query finds 'b' only if the
    // journal was moved too, under the name that matches the moved database.
    ASSERT_EQ(sqlite3_open_v2(aside.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string value;
    sqlite3_exec(
        db, "SELECT value FROM prefs WHERE key = 'a'",
        [](void* out, int, char** columns, char**) {
            *static_cast<std::string*>(out) = columns[0];
            // Zero tells sqlite3_exec to go on; another value would abort the query.
            return 0;
        },
        &value, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(value, "b");
}

} // namespace
} // namespace nm::test
