#pragma once

#include <filesystem>
#include <stdexcept>

namespace nm {

// Another running copy of the game holds the store.
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One game per store: two copies writing one store each keep their own coins in memory and
// overwrite the other's, so a double launch would lose what the player bought. The lock is an
// advisory lock on a file beside the store, which the system drops with the process however it
// ends, so a killed game leaves nothing behind that blocks the next start.
class StoreLock {
public:
    // Throws StoreInUse while another process holds the lock. Where no lock file can be made (a
    // read-only folder) there is nothing to guard either: the store cannot be written there.
    explicit StoreLock(const std::filesystem::path& store);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    static std::filesystem::path lock_path(const std::filesystem::path& store);

private:
    int fd_ = -1;
};

} // namespace nm
