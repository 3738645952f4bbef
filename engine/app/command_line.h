#pragma once
// The program's command line.

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nm {

struct CommandLine {
    bool headless = false;
    std::optional<std::filesystem::path> prefs;
    int scene = 0;
    std::optional<std::filesystem::path> script;
    // The game plays its demo script by itself until a person takes over.
    bool autoplay = false;
    bool dump_prefs = false;
    std::optional<std::filesystem::path> log;
    std::optional<std::filesystem::path> screenshot;
    std::optional<int> frames;
    std::optional<std::filesystem::path> settings;
    // The window's size, and the headless screen's (default: a 1560 x 720 phone).
    std::optional<std::pair<int, int>> window;
    // Insets of the screen that a notch or rounded corners hide: left, top, right, bottom.
    std::array<int, 4> safe_area{};
    // Frames to let pass before timing every frame's work (--frame-stats N).
    std::optional<int> frame_stats;
    bool help = false;

    // Throws UsageError for an unknown flag or a bad value.
    static CommandLine parse(const std::vector<std::string>& args);
    static const char* usage();
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace nm
