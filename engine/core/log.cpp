#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

namespace nm {

namespace {

// Locked: the store's worker thread logs its failed commits while the game logs.
struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool capture = false;
    bool echo = false;
    std::vector<std::string> lines;
};

LogState& log_state() {
    static LogState s;
    return s;
}

std::map<std::string, std::size_t, std::less<>>& event_counts() {
    static std::map<std::string, std::size_t, std::less<>> counts;
    return counts;
}

} // namespace

void Log::write(std::string_view line) {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    if (s.file.is_open()) {
        // Flushed at once: the log must survive a crash or a kill.
        s.file << line << std::endl;
    }
    if (s.echo) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (s.capture) {
        s.lines.emplace_back(line);
    }
}

void Log::set_echo(bool on) {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    s.echo = on;
}

void Log::set_file(const std::filesystem::path& path) {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    s.file.close();
    s.file.open(path, std::ios::out | std::ios::trunc);
    if (!s.file) {
        throw std::runtime_error("cannot open the log file \"" + path.string() + "\"");
    }
}

void Log::set_capture(bool on) {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    s.capture = on;
    if (!on) {
        s.lines.clear();
    }
}

std::size_t Log::count_containing(std::string_view text) {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    std::size_t n = 0;
    for (const auto& line : s.lines) {
        if (line.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void Log::close() {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    s.file.flush();
    s.file.close();
}

void Events::record(std::string_view event) {
    auto& counts = event_counts();
    auto it = counts.find(event);
    if (it == counts.end()) {
        counts.emplace(std::string(event), 1);
    } else {
        ++it->second;
    }
    Log::write("event: " + std::string(event));
}

std::size_t Events::count(std::string_view event) {
    const auto& counts = event_counts();
    auto it = counts.find(event);
    return it != counts.end() ? it->second : 0;
}

void Events::reset() {
    event_counts().clear();
}

} // namespace nm
