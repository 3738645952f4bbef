#include "engine/prefs/store_lock.h"

#include "engine/core/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace nm {

std::filesystem::path StoreLock::lock_path(const std::filesystem::path& store) {
    return {store.native() + ".lock"};
}

StoreLock::StoreLock(const std::filesystem::path& store) {
    // Nothing is made beside what is no store (a device, a fifo): the store refuses it next.
    if (not_regular_file(store)) {
        return;
    }
    const std::filesystem::path file = lock_path(store);
    std::error_code error;
    if (!file.parent_path().empty()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // Never through a link, and never waiting on a fifo someone put in its place.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) {
        return;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        const bool held = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
        if (held) {
            throw StoreInUse("the game is already running with the store \"" + store.string() +
                             "\"; close it first, or give this copy its own --prefs");
        }
        return;
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace nm
