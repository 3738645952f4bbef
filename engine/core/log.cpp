#include "engine/core/log.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace nm {

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// The oldest line waiting in the buffer is written once it is this old.
constexpr auto kFlushAge = std::chrono::seconds(1);
constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The file's buffer lives outside the locked state so that a fatal signal can write it out with
// nothing but write(2).
int g_fd = -1;
char g_buffer[kBufferSize];
std::size_t g_used = 0;

// Set once a write to the file failed (a full disk), so that it is said once, not per line.
bool g_write_failed = false;

// Says on stderr, once, that the log lost lines; nothing but write(2), as a fatal signal may
// be what flushes.
void report_write_failure(int error) {
    if (std::exchange(g_write_failed, true)) {
        return;
    }
    constexpr std::string_view kStart = "nightmaze: cannot write the log file (";
    // Named here, not by strerror: this may run in a signal handler.
    std::string_view why = "write failed";
    switch (error) {
    case ENOSPC:
        why = "No space left on device";
        break;
    case EDQUOT:
        why = "Disk quota exceeded";
        break;
    case EFBIG:
        why = "File too large";
        break;
    case EIO:
        why = "Input/output error";
        break;
    case EPIPE:
        why = "nothing reads it any more";
        break;
    default:
        break;
    }
    constexpr std::string_view kEnd = "); its lines are lost from here on\n";
    for (const std::string_view part : {kStart, why, kEnd}) {
        (void)!::write(STDERR_FILENO, part.data(), part.size());
    }
}

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            report_write_failure(n < 0 ? errno : ENOSPC);
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void flush_buffer() {
    if (g_fd >= 0 && g_used > 0) {
        write_all(g_fd, g_buffer, g_used);
    }
    g_used = 0;
}

// Locked: the store's worker thread logs its failed commits while the game logs.
struct LogState {
    std::mutex mutex;
    bool capture = false;
    bool echo = false;
    std::vector<std::string> lines;
    std::optional<std::chrono::steady_clock::time_point> oldest_unwritten;
};

LogState& log_state() {
    static LogState s;
    return s;
}

std::array<struct sigaction, kFatalSignals.size()> g_previous{};

// A crash of the game's own code loses no line: the buffer goes out, then the signal goes on to
// whoever handled it before (the default action, or a sanitizer's report).
void on_fatal_signal(int signal) {
    flush_buffer();
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i] == signal) {
            ::sigaction(signal, &g_previous[i], nullptr);
        }
    }
    ::raise(signal);
}

void install_crash_flush() {
    static bool installed = false;
    if (std::exchange(installed, true)) {
        return;
    }
#ifndef __EMSCRIPTEN__ // the browser has no signal stacks (nor signals from faults)
    // The handlers run on a stack of their own, so that a stack overflow still gets its lines out.
    alignas(16) static char signal_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = signal_stack;
    stack.ss_size = sizeof signal_stack;
    ::sigaltstack(&stack, nullptr);
#endif
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
    }
    std::atexit([] { Log::close(); });
}

std::map<std::string, std::size_t, std::less<>>& event_counts() {
    static std::map<std::string, std::size_t, std::less<>> counts;
    return counts;
}

} // namespace

void Log::write(std::string_view line) {
    LogState& s = log_state();
    const std::lock_guard lock(s.mutex);
    if (g_fd >= 0) {
        // Buffered: a line a frame must not cost a write a frame on a phone.
        if (g_used + line.size() + 1 > kBufferSize) {
            flush_buffer();
        }
        if (line.size() + 1 > kBufferSize) {
            write_all(g_fd, line.data(), line.size());
            write_all(g_fd, "\n", 1);
        } else {
            std::memcpy(g_buffer + g_used, line.data(), line.size());
            g_buffer[g_used + line.size()] = '\n';
            g_used += line.size() + 1;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!s.oldest_unwritten) {
            s.oldest_unwritten = now;
        } else if (now - *s.oldest_unwritten >= kFlushAge) {
            flush_buffer();
            s.oldest_unwritten.reset();
        }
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
    flush_buffer();
    if (g_fd >= 0) {
        ::close(g_fd);
    }
    // Non-blocking, so that a fifo nobody reads is refused at once instead of hanging; the
    // writes themselves block as usual.
    g_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (g_fd < 0) {
        const int error = errno;
        throw std::runtime_error("cannot open the log file \"" + path.string() + "\" (" +
                                 (error == ENXIO ? std::string("a fifo that nothing reads")
                                                 : std::string(std::strerror(error))) +
                                 ")");
    }
    ::fcntl(g_fd, F_SETFL, ::fcntl(g_fd, F_GETFL) & ~O_NONBLOCK);
    g_write_failed = false;
    s.oldest_unwritten.reset();
    install_crash_flush();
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
    flush_buffer();
    if (g_fd >= 0) {
        ::close(g_fd);
        g_fd = -1;
    }
    s.oldest_unwritten.reset();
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
