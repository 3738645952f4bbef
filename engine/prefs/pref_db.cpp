#include "engine/prefs/pref_db.h"

#include <array>
#include <bit>
#include <cstdint>
#include <ctime>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <system_error>

namespace nm {

namespace {

using Loaded = std::vector<std::pair<std::string, PrefStore::Entry>>;

constexpr std::string_view kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                          "type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
                                          "svalue TEXT)";
constexpr std::string_view kUpsert =
    "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";

// Column name, declared type and primary-key flag of the table as kCreateTable makes it.
struct Column {
    std::string_view name;
    std::string_view type;
    int pk;
};
constexpr std::array<Column, 5> kColumns = {{{"key", "TEXT", 1},
                                             {"type", "INTEGER", 0},
                                             {"ivalue", "INTEGER", 0},
                                             {"fvalue", "REAL", 0},
                                             {"svalue", "TEXT", 0}}};

// The stored codes of the value types; they are part of the file format.
constexpr int kIntCode = 0;
constexpr int kFloatCode = 1;
constexpr int kStringCode = 2;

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

std::optional<std::string> check_integrity(sqlite3* db) {
    std::vector<std::string> rows;
    if (auto error = query_column(db, "PRAGMA integrity_check", rows)) {
        return error;
    }
    if (rows.size() != 1 || rows.front() != "ok") {
        return "integrity check failed: " +
               (rows.empty() ? std::string("no answer") : rows.front());
    }
    return std::nullopt;
}

// An empty file gets the table; any other file must already hold exactly our table.
std::optional<std::string> check_schema(sqlite3* db) {
    std::vector<std::string> tables;
    if (auto error =
            query_column(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", tables)) {
        return error;
    }
    if (tables.empty()) {
        return exec(db, kCreateTable);
    }
    Stmt stmt;
    if (auto error = prepare(
            db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", stmt)) {
        return error;
    }
    std::size_t index = 0;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        if (index == kColumns.size() || column_text(stmt.get(), 0) != kColumns[index].name ||
            column_text(stmt.get(), 1) != kColumns[index].type ||
            sqlite3_column_int(stmt.get(), 2) != kColumns[index].pk) {
            return std::string("unexpected table layout");
        }
        ++index;
    }
    if (index != kColumns.size()) {
        return std::string(index == 0 ? "no preference table" : "unexpected table layout");
    }
    return std::nullopt;
}

std::optional<std::string> load(sqlite3* db, Loaded& loaded, int& unknown) {
    Stmt stmt;
    if (auto error = prepare(db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", stmt)) {
        return error;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        PrefStore::Entry entry;
        switch (sqlite3_column_int(stmt.get(), 1)) {
        case kIntCode:
            entry.type = PrefStore::Type::Int;
            entry.int_value = static_cast<int>(sqlite3_column_int64(stmt.get(), 2));
            break;
        case kFloatCode:
            entry.type = PrefStore::Type::Float;
            entry.float_value = std::bit_cast<float>(
                static_cast<std::uint32_t>(sqlite3_column_int64(stmt.get(), 2)));
            break;
        case kStringCode:
            entry.type = PrefStore::Type::String;
            entry.string_value = column_text(stmt.get(), 4);
            break;
        default:
            ++unknown;
            continue;
        }
        loaded.emplace_back(column_text(stmt.get(), 0), std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        return sqlite3_errmsg(db);
    }
    return std::nullopt;
}

// Opens the file and checks that it is a sound preference file; returns the reason if not.
std::optional<std::string> try_open(const std::filesystem::path& file, DbHandle& db, Loaded& loaded,
                                    int& unknown) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        return raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    }
    sqlite3_busy_timeout(raw, 250);
    for (auto step : {check_integrity, check_schema}) {
        if (auto error = step(raw)) {
            return error;
        }
    }
    if (auto error = exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL")) {
        return error;
    }
    return load(raw, loaded, unknown);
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
    DbHandle db;
    int unknown = 0;
    if (auto reason = try_open(file, db, loaded, unknown)) {
        db.reset();
        loaded.clear();
        unknown = 0;
        const std::filesystem::path aside = aside_path(file);
        // Closing the connection above folded any journal into the file, so it moves alone.
        std::error_code error;
        std::filesystem::rename(file, aside, error);
        if (error) {
            write_log(log, "prefs: " + quoted(file) + " is unreadable (" + *reason +
                               ") and could not be moved aside (" + error.message() +
                               "); changes will not be saved");
            return nullptr;
        }
        write_log(log, "prefs: " + quoted(file) + " is unreadable (" + *reason +
                           "); moved aside to " + quoted(aside) + "; starting fresh");
        if (auto again = try_open(file, db, loaded, unknown)) {
            write_log(log, "prefs: cannot create " + quoted(file) + " (" + *again +
                               "); changes will not be saved");
            return nullptr;
        }
    }
    if (unknown > 0) {
        write_log(log, "prefs: ignored " + std::to_string(unknown) +
                           " stored values of unknown type in " + quoted(file));
    }
    auto result = std::unique_ptr<PrefDb>(new PrefDb(db.release(), file));
    Stmt upsert;
    Stmt delete_all;
    if (auto error = prepare(result->db_, kUpsert, upsert)) {
        write_log(log, "prefs: cannot prepare writes to " + quoted(file) + " (" + *error + ")");
        return nullptr;
    }
    if (auto error = prepare(result->db_, "DELETE FROM prefs", delete_all)) {
        write_log(log, "prefs: cannot prepare writes to " + quoted(file) + " (" + *error + ")");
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
        rollback();
        return false;
    };
    if (auto begin = exec(db_, "BEGIN IMMEDIATE")) {
        error = *begin;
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
        rollback();
        return false;
    }
    return true;
}

} // namespace nm
