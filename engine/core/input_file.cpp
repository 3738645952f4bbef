#include "engine/core/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nm {

namespace {

std::optional<std::string> kind_of(mode_t mode) {
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a fifo";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::optional<std::string> not_regular_file(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return kind_of(st.st_mode);
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::size_t max_bytes, std::string& contents) {
    // Non-blocking, so that opening a fifo with nobody at its other end does not hang; the
    // kind is then judged on what was opened, not on a second look at the path.
    const Fd in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        return std::string("cannot be opened (") + std::strerror(errno) + ")";
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) {
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    if (auto kind = kind_of(st.st_mode)) {
        return "is " + *kind + ", not a regular file";
    }
    if (static_cast<std::size_t>(st.st_size) > max_bytes) {
        return "is " + std::to_string(st.st_size) + " bytes, more than the " +
               std::to_string(max_bytes) + " it may hold";
    }
    contents.clear();
    contents.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::string("cannot be read (") + std::strerror(errno) + ")";
        }
        if (n == 0) {
            return std::nullopt;
        }
        // A file that grows while it is read is still held to its bound.
        if (contents.size() + static_cast<std::size_t>(n) > max_bytes) {
            return "holds more than the " + std::to_string(max_bytes) + " bytes it may hold";
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace nm
