#include "engine/prefs/pref_db.h"

#include "engine/core/input_file.h"

#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace nm {

namespace {

using Loaded = std::vector<std::pair<std::string, PrefStore::Entry>>;

constexpr std::string_view kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                          "type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
                                          "svalue TEXT)";
constexpr std::string_view kUpsert =
    "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";

// The stored codes of the value types; they are part of the file format.
constexpr int kIntCode = 0;
constexpr int kFloatCode = 1;
constexpr int kStringCode = 2;

// Why a file could not be used: damaged or foreign files are moved aside, while a file that only
// cannot be written now (a full disk, a read-only folder, mount or file) is kept as it is.
struct Failure {
    std::string reason;
    bool damaged = false;
};
using Result = std::optional<Failure>;

// Whether the file, or its folder for a file still to be made, accepts writes.
bool writable(const std::filesystem::path& file) {
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    return ::access(exists ? file.c_str() : file.parent_path().c_str(), W_OK) == 0 &&
           ::access(file.parent_path().c_str(), W_OK) == 0;
}

Failure failure_of(sqlite3* db, const std::filesystem::path& file) {
    const int code = sqlite3_errcode(db) & 0xff;
    // Only a refusal of the disk or of another user of the file keeps it; anything else (a bad
    // header, a format no SQLite knows) is the file's own fault. A file that SQLite opens
    // read-only although the disk would take writes has a bad header too.
    const bool disk = code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_FULL ||
                      code == SQLITE_PERM || code == SQLITE_BUSY || code == SQLITE_LOCKED ||
                      code == SQLITE_NOMEM || code == SQLITE_PROTOCOL ||
                      (code == SQLITE_READONLY && !writable(file));
    return {sqlite3_errmsg(db), !disk};
}

Failure damaged(std::string reason) {
    return {std::move(reason), true};
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string_view column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

std::optional<std::string> prepare(sqlite3* db, std::string_view sql, Stmt& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    out.reset(stmt);
    return std::nullopt;
}

std::optional<std::string> exec(sqlite3* db, std::string_view sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &message) == SQLITE_OK) {
        return std::nullopt;
    }
    std::string error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return error;
}

// Runs a query and collects the first column of every row.
std::optional<std::string> query_column(sqlite3* db, std::string_view sql,
                                        std::vector<std::string>& rows) {
    Stmt stmt;
    if (auto error = prepare(db, sql, stmt)) {
        return error;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        rows.emplace_back(column_text(stmt.get(), 0));
    }
    if (rc != SQLITE_DONE) {
        return sqlite3_errmsg(db);
    }
    return std::nullopt;
}

Result check_integrity(sqlite3* db, const std::filesystem::path& file) {
    std::vector<std::string> rows;
    if (query_column(db, "PRAGMA integrity_check", rows)) {
        return failure_of(db, file);
    }
    if (rows.size() != 1 || rows.front() != "ok") {
        return damaged("integrity check failed: " +
                       (rows.empty() ? std::string("no answer") : rows.front()));
    }
    return std::nullopt;
}

// The only things a preference file holds: our table and the index of its key.
constexpr std::string_view kSchemaQuery =
    "SELECT count(*), sum(type = 'table' AND name = 'prefs'), "
    "sum(type = 'index' AND name = 'sqlite_autoindex_prefs_1') FROM sqlite_schema";

// An empty file gets the table (when `create`); any other file must hold exactly our table, and
// nothing else: another table, a view or a trigger would run or be kept with our writes.
Result check_schema(sqlite3* db, const std::filesystem::path& file, bool create) {
    Stmt counts;
    if (prepare(db, kSchemaQuery, counts) || sqlite3_step(counts.get()) != SQLITE_ROW) {
        return failure_of(db, file);
    }
    const int all = sqlite3_column_int(counts.get(), 0);
    const int table = sqlite3_column_int(counts.get(), 1);
    const int index = sqlite3_column_int(counts.get(), 2);
    counts.reset();
    if (all == 0) {
        if (create && exec(db, kCreateTable)) {
            return failure_of(db, file);
        }
        return std::nullopt;
    }
    if (table == 0) {
        return damaged("no preference table");
    }
    if (all != table + index) {
        return damaged("foreign tables, indexes, views or triggers");
    }
    // SQLite keeps a table's definition as it was written: ours, to the letter, rules out a
    // CHECK that would refuse our writes, WITHOUT ROWID or STRICT tables, and columns beyond
    // ours (hidden or generated ones too).
    std::vector<std::string> definition;
    if (query_column(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                     definition)) {
        return failure_of(db, file);
    }
    if (definition.size() != 1 || definition.front() != kCreateTable) {
        return damaged("unexpected table layout");
    }
    return std::nullopt;
}

// One stored row as an entry; nullopt when its columns do not hold what its type code says
// (a NULL code, text where a number belongs, a number beyond the type's range).
std::optional<PrefStore::Entry> read_row(sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT ||
        sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    PrefStore::Entry entry;
    const sqlite3_int64 bits = sqlite3_column_int64(stmt, 2);
    const bool whole = sqlite3_column_type(stmt, 2) == SQLITE_INTEGER;
    switch (sqlite3_column_int64(stmt, 1)) {
    case kIntCode:
        if (!whole || bits < std::numeric_limits<int>::min() ||
            bits > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        entry.type = PrefStore::Type::Int;
        entry.int_value = static_cast<int>(bits);
        return entry;
    case kFloatCode:
        if (!whole || bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        entry.type = PrefStore::Type::Float;
        entry.float_value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        return entry;
    case kStringCode:
        if (sqlite3_column_type(stmt, 4) != SQLITE_TEXT) {
            return std::nullopt;
        }
        entry.type = PrefStore::Type::String;
        entry.string_value = column_text(stmt, 4);
        return entry;
    default:
        return std::nullopt;
    }
}

Result load(sqlite3* db, const std::filesystem::path& file, Loaded& loaded, int& unknown) {
    Stmt stmt;
    if (prepare(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", stmt)) {
        return failure_of(db, file);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (auto entry = read_row(stmt.get())) {
            loaded.emplace_back(column_text(stmt.get(), 0), std::move(*entry));
        } else {
            ++unknown;
        }
    }
    if (rc != SQLITE_DONE) {
        return failure_of(db, file);
    }
    return std::nullopt;
}

// Opens the file for writing and checks that it is a sound preference file.
Result try_open(const std::filesystem::path& file, DbHandle& db, Loaded& loaded, int& unknown) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        return raw != nullptr ? failure_of(raw, file) : Failure{sqlite3_errstr(rc), false};
    }
    sqlite3_busy_timeout(raw, 250);
    if (sqlite3_db_readonly(raw, "main") == 1) {
        return Failure{"the file or its folder is read-only", false};
    }
    if (auto failure = check_integrity(raw, file)) {
        return failure;
    }
    if (auto failure = check_schema(raw, file, true)) {
        return failure;
    }
    // A write rolled back finds a file that refuses writes (a bad header) now, not at every save.
    if (exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL") ||
        exec(raw, "BEGIN IMMEDIATE; PRAGMA user_version = 0; ROLLBACK")) {
        return failure_of(raw, file);
    }
    return load(raw, file, loaded, unknown);
}

// A file URI for SQLite: every byte outside the unreserved set is escaped.
std::string file_uri(const std::filesystem::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const unsigned char c : file.native()) {
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4U];
            uri += kHex[c & 0xFU];
        }
    }
    uri += query;
    return uri;
}

// Reads a file that cannot be written now. Without its shared-memory file (which a full disk or a
// read-only folder keeps from being made) a WAL file opens only as immutable, which is sound
// while no journal beside it holds changes.
Result read_only(const std::filesystem::path& file, Loaded& loaded, int& unknown) {
    std::error_code error;
    const auto wal = std::filesystem::path(file.string() + "-wal");
    const bool journal_empty =
        !std::filesystem::exists(wal, error) || std::filesystem::file_size(wal, error) == 0;
    Result last;
    for (const std::string_view query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        if (query.ends_with("immutable=1") && !journal_empty) {
            break;
        }
        loaded.clear();
        unknown = 0;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file_uri(file, query).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const DbHandle db(raw);
        if (rc != SQLITE_OK) {
            last = raw != nullptr ? failure_of(raw, file) : Failure{sqlite3_errstr(rc), false};
            continue;
        }
        last = check_integrity(raw, file);
        if (!last) {
            last = check_schema(raw, file, false);
        }
        if (!last) {
            last = load(raw, file, loaded, unknown);
        }
        if (!last || last->damaged) {
            return last;
        }
    }
    loaded.clear();
    unknown = 0;
    return last;
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &utc);
    return {text.data(), size};
}

std::filesystem::path aside_path(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + utc_stamp();
    std::filesystem::path candidate = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

void write_log(const PrefStore::LogFn& log, const std::string& line) {
    if (log) {
        log(line);
    }
}

std::string quoted(const std::filesystem::path& path) {
    // Built front to back: prepending to the path's temporary moves its bytes in place, which
    // GCC 12 at -O3 takes for an overlapping copy.
    std::string out(1, '"');
    out += path.native();
    out += '"';
    return out;
}

// A device, a fifo or a folder is never a store: opening a fifo would hang, and moving a device
// "aside" would take it from everyone else on the machine.
void refuse_unless_regular(const std::filesystem::path& file) {
    if (const auto kind = not_regular_file(file)) {
        throw PrefFileRefused(quoted(file) + " is " + *kind +
                              ", not a preference file; the store must be a regular file");
    }
}

} // namespace

void PrefChanges::absorb(PrefBatch&& batch) {
    if (batch.delete_all) {
        delete_all = true;
        writes.clear();
    }
    for (auto& [key, entry] : batch.writes) {
        writes.insert_or_assign(std::move(key), std::move(entry));
    }
}

std::unique_ptr<PrefDb> PrefDb::open(const std::filesystem::path& file, const PrefStore::LogFn& log,
                                     Loaded& loaded) {
    refuse_unless_regular(file);
    DbHandle db;
    int unknown = 0;
    auto report_unknown = [&] {
        if (unknown > 0) {
            write_log(log, "prefs: ignored " + std::to_string(unknown) +
                               " stored values of unknown type in " + quoted(file));
        }
    };
    Result failure = try_open(file, db, loaded, unknown);
    if (failure && !failure->damaged) {
        // The file is sound as far as anyone can tell: it stays where it is, untouched.
        db.reset();
        const std::string reason = failure->reason;
        failure = read_only(file, loaded, unknown);
        if (!failure || !failure->damaged) {
            write_log(log, "prefs: cannot write " + quoted(file) + " (" + reason + "); " +
                               (failure ? "playing on from memory" : "playing on with its values") +
                               ", saving when it can");
            report_unknown();
            return nullptr;
        }
    }
    if (failure) {
        db.reset();
        loaded.clear();
        unknown = 0;
        // Judged again on the path itself: only a file of our own is moved, never what a link
        // or a swap since the first look put there.
        std::error_code kind_error;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, kind_error))) {
            throw PrefFileRefused(quoted(file) + " is unreadable (" + failure->reason +
                                  ") and is not a regular file of its own; it is left alone");
        }
        const std::filesystem::path aside = aside_path(file);
        // Closing the connection above folded any journal into the file, so it moves alone.
        std::error_code error;
        std::filesystem::rename(file, aside, error);
        if (error) {
            write_log(log, "prefs: " + quoted(file) + " is unreadable (" + failure->reason +
                               ") and could not be moved aside (" + error.message() +
                               "); changes will not be saved");
            return nullptr;
        }
        write_log(log, "prefs: " + quoted(file) + " is unreadable (" + failure->reason +
                           "); moved aside to " + quoted(aside) + "; starting fresh");
        if (auto again = try_open(file, db, loaded, unknown)) {
            write_log(log, "prefs: cannot create " + quoted(file) + " (" + again->reason +
                               "); playing on from memory, saving when it can");
            return nullptr;
        }
    }
    report_unknown();
    std::string error;
    auto result = prepared(db.release(), file, error);
    if (!result) {
        write_log(log, "prefs: cannot prepare writes to " + quoted(file) + " (" + error + ")");
    }
    return result;
}

std::unique_ptr<PrefDb> PrefDb::reopen(const std::filesystem::path& file, std::string& error) {
    DbHandle db;
    Loaded ignored;
    int unknown = 0;
    if (auto failure = try_open(file, db, ignored, unknown)) {
        error = failure->reason;
        return nullptr;
    }
    return prepared(db.release(), file, error);
}

std::unique_ptr<PrefDb> PrefDb::prepared(sqlite3* db, const std::filesystem::path& file,
                                         std::string& error) {
    auto result = std::unique_ptr<PrefDb>(new PrefDb(db, file));
    Stmt upsert;
    Stmt delete_all;
    if (auto failed = prepare(result->db_, kUpsert, upsert)) {
        error = *failed;
        return nullptr;
    }
    if (auto failed = prepare(result->db_, "DELETE FROM prefs", delete_all)) {
        error = *failed;
        return nullptr;
    }
    result->upsert_ = upsert.release();
    result->delete_all_ = delete_all.release();
    return result;
}

PrefDb::PrefDb(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

PrefDb::~PrefDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_all_);
    sqlite3_close_v2(db_);
}

bool PrefDb::commit(const PrefChanges& changes, std::string& error) {
    int code = SQLITE_OK;
    if (write(changes, error, code)) {
        return true;
    }
    if ((code & 0xff) != SQLITE_FULL) {
        return false;
    }
    // The journal may hold most of a small disk (a killed run leaves it as it was), and it is
    // only folded into the file after a commit that succeeds: fold it in now, give its room
    // back, and try once more.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return write(changes, error, code);
}

bool PrefDb::write(const PrefChanges& changes, std::string& error, int& code) {
    auto step = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    auto rollback = [&] {
        if (sqlite3_get_autocommit(db_) == 0) {
            exec(db_, "ROLLBACK");
        }
    };
    auto fail = [&] {
        error = sqlite3_errmsg(db_);
        code = sqlite3_extended_errcode(db_);
        rollback();
        return false;
    };
    if (auto begin = exec(db_, "BEGIN IMMEDIATE")) {
        error = *begin;
        code = sqlite3_extended_errcode(db_);
        return false;
    }
    if (changes.delete_all && !step(delete_all_)) {
        return fail();
    }
    for (const auto& [key, entry] : changes.writes) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        switch (entry.type) {
        case PrefStore::Type::Int:
            sqlite3_bind_int(upsert_, 2, kIntCode);
            sqlite3_bind_int(upsert_, 3, entry.int_value);
            break;
        case PrefStore::Type::Float:
            sqlite3_bind_int(upsert_, 2, kFloatCode);
            // REAL loses -0.0 and NaN, so the exact bits go beside the readable number.
            sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(entry.float_value));
            sqlite3_bind_double(upsert_, 4, entry.float_value);
            break;
        case PrefStore::Type::String:
            sqlite3_bind_int(upsert_, 2, kStringCode);
            sqlite3_bind_text(upsert_, 5, entry.string_value.data(),
                              static_cast<int>(entry.string_value.size()), SQLITE_STATIC);
            break;
        }
        if (!step(upsert_)) {
            return fail();
        }
    }
    if (auto commit = exec(db_, "COMMIT")) {
        error = *commit;
        code = sqlite3_extended_errcode(db_);
        rollback();
        return false;
    }
    return true;
}

} // namespace nm
