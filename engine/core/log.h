#pragma once
// The diagnostic log: one line per entry, to a file when one is set and to memory for QA. The
// file is written in blocks, and at the latest once its oldest waiting line is a second old; a
// crash (a fatal signal, an abort), exit and close() write out every waiting line.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

class Log {
public:
    static void write(std::string_view line);
    // Lines also go to stderr when set (interactive debugging).
    static void set_echo(bool on);
    // Throws std::runtime_error when the file cannot be opened.
    static void set_file(const std::filesystem::path& path);
    static void set_capture(bool on);
    static std::size_t count_containing(std::string_view text);
    static void close();
};

// Platform events counted for QA ("banner.request", "url.open https://...").
class Events {
public:
    static void record(std::string_view event);
    static std::size_t count(std::string_view event);
    static void reset();
};

} // namespace nm
