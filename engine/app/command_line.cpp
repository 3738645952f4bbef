#include "engine/app/command_line.h"

#include <charconv>

namespace nm {

namespace {

int parse_count(const std::string& flag, const std::string& value, int min) {
    int v = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, v);
    if (ec != std::errc() || p != end || v < min) {
        throw UsageError(flag + " needs a whole number of at least " + std::to_string(min) +
                         ", got \"" + value + "\"");
    }
    return v;
}

} // namespace

const char* CommandLine::usage() {
    return "usage: nightmaze [--headless] [--prefs PATH] [--scene N] [--script FILE] "
           "[--dump-prefs]\n"
           "                 [--log FILE] [--screenshot PATH --frames N] [--settings FILE]\n"
           "  --screenshot PATH with --script: a picture of the script's last frame";
}

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw UsageError(a + " needs a value");
            }
            return args[++i];
        };
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--dump-prefs") {
            c.dump_prefs = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--prefs") {
            c.prefs = value();
        } else if (a == "--scene") {
            c.scene = parse_count(a, value(), 0);
        } else if (a == "--script") {
            c.script = value();
        } else if (a == "--log") {
            c.log = value();
        } else if (a == "--screenshot") {
            c.screenshot = value();
        } else if (a == "--frames") {
            c.frames = parse_count(a, value(), 1);
        } else if (a == "--settings") {
            c.settings = value();
        } else {
            throw UsageError("unknown argument \"" + a + "\"");
        }
    }
    // With a script, the picture is of the script's last frame.
    if (c.screenshot && !c.frames && !c.script) {
        throw UsageError("--screenshot needs --frames N (or a --script)");
    }
    if (c.script && c.frames) {
        throw UsageError("--frames runs a fixed number of frames; a --script sets its own");
    }
    return c;
}

} // namespace nm
