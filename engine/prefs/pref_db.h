#pragma once

#include "engine/prefs/pref_store.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nm {

// Changes handed over by one flush, in the order they happened: a delete-all comes first.
struct PrefBatch {
    bool delete_all = false;
    std::vector<std::pair<std::string, PrefStore::Entry>> writes;
};

// Everything not yet committed, folded from one or more batches: the last write of a key wins and
// a delete-all drops whatever came before it.
struct PrefChanges {
    bool delete_all = false;
    std::map<std::string, PrefStore::Entry, std::less<>> writes;

    void absorb(PrefBatch&& batch);
    bool empty() const { return !delete_all && writes.empty(); }
};

// One open preference file: checked, loaded and written in whole transactions.
class PrefDb {
public:
    // Opens the file, or moves a damaged or foreign one aside and starts a fresh one. Fills
    // `loaded` with the stored keys. A file that cannot be written now (a full disk, a read-only
    // folder, mount or file) is never moved: `loaded` holds what could be read of it and the
    // result is nullptr, as it is when no file can be made at all. Throws PrefFileRefused for a
    // path that is not a regular file: that is never moved or replaced.
    static std::unique_ptr<PrefDb>
    open(const std::filesystem::path& file, const PrefStore::LogFn& log,
         std::vector<std::pair<std::string, PrefStore::Entry>>& loaded);
    // Opens a file for writing again once it could not be written, without moving it; nullptr
    // with the reason while it still cannot be.
    static std::unique_ptr<PrefDb> reopen(const std::filesystem::path& file, std::string& error);
    ~PrefDb();
    PrefDb(const PrefDb&) = delete;
    PrefDb& operator=(const PrefDb&) = delete;

    // Commits all changes in one transaction; on failure rolls back and returns the reason. A
    // full disk first gets the journal's room back and one more try.
    bool commit(const PrefChanges& changes, std::string& error);
    const std::filesystem::path& file() const { return file_; }

private:
    PrefDb(sqlite3* db, std::filesystem::path file);
    // Takes the connection and prepares the writes; nullptr with the reason if they cannot be.
    // One try at the transaction; `code` is SQLite's reason when it fails.
    bool write(const PrefChanges& changes, std::string& error, int& code);
    static std::unique_ptr<PrefDb> prepared(sqlite3* db, const std::filesystem::path& file,
                                            std::string& error);

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_all_ = nullptr;
    std::filesystem::path file_;
};

} // namespace nm
