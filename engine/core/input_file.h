#pragma once
// Files the player or a tool names on the command line or in data: each is read once, whole,
// and only when it is a regular file of a bounded size. A folder, a device, a fifo or a socket
// is named for what it is instead of being read (a fifo would hang, /dev/zero never ends), and
// nothing that is not a regular file is ever moved or replaced.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace nm {

// What the path is when it is something other than a regular file ("a folder", "a fifo", "a
// character device", ...), following links; nullopt for a regular file or a missing path.
std::optional<std::string> not_regular_file(const std::filesystem::path& path);

// Reads the whole of a regular file of at most `max_bytes` into `contents`. On failure returns
// why, in words that follow the file's name ("is a folder", "cannot be opened (...)", ...).
std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::size_t max_bytes, std::string& contents);

} // namespace nm
