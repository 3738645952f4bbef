/*
 * Turns the argument list into a CommandLine in one left-to-right pass, then checks the
 * combinations of flags. Flags that take a value pull the next argument through two small lambdas,
 * and numeric text goes through the helpers above parse. Whatever is malformed ends in a
 * UsageError that quotes the offending text or names the rule, so a caller gets either a complete,
 * consistent result or an exception.
 */
#include "engine/app/command_line.h"

#include "engine/core/json_file.h"

#include <algorithm>
#include <charconv>

namespace nm {

namespace {

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and the
// end check refuses leftovers, so "12px" fails although 12 was read. Empty text and values too
// large for int fail through ec.
int parse_count(const std::string& flag, const std::string& value, int min) {
    int v = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, v);
    if (ec != std::errc() || p != end || v < min) {
        throw UsageError(flag + " needs a whole number of at least " + std::to_string(min) +
                         ", got " + text_excerpt(value));
    }
    return v;
}

// "A<sep>B<sep>..." as exactly `count` whole numbers of at least `min`.
std::vector<int> parse_numbers(const std::string& flag, const std::string& value, char sep,
                               std::size_t count, int min, const char* shape) {
    std::vector<int> out;
    std::size_t start = 0;
    for (;;) {
        // Without a further separator find gives npos, which min turns into the end of the text.
        // For "1560x720" the pieces end at 4 and 8, giving 1560 and 720.
        const std::size_t end = std::min(value.find(sep, start), value.size());
        int v = 0;
        const char* last = value.data() + end;
        auto [p, ec] = std::from_chars(value.data() + start, last, v);
        if (ec != std::errc() || p != last || v < min) {
            // Emptying the list makes a bad piece fail the count check below, so both kinds of
            // mistake share one message. A trailing separator, as in "3x", lands here too, because
            // its last piece is empty.
            out.clear();
            break;
        }
        out.push_back(v);
        if (end == value.size()) {
            break;
        }
        start = end + 1;
    }
    if (out.size() != count) {
        throw UsageError(flag + " needs " + shape + ", got " + text_excerpt(value));
    }
    return out;
}

} // namespace

const char* CommandLine::usage() {
    return "usage: nightmaze [--headless] [--prefs PATH] [--scene N] [--script FILE] "
           "[--dump-prefs]\n"
           "                 [--log FILE] [--screenshot PATH --frames N] [--settings FILE]\n"
           "                 [--window WxH] [--safe-area L,T,R,B | --notch PX] [--autoplay]\n"
           "                 [--frame-stats WARMUP] [--help]\n"
           "  --screenshot PATH with --script: a picture of the script's last frame\n"
           "  --autoplay: the game plays itself until a key, click or tap takes over\n"
           "  --frame-stats WARMUP: at exit, the median and 95th percentile of each frame's work "
           "after WARMUP frames";
}

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as a flag. The next
        // argument is taken whatever it looks like: "--scene -1" reaches parse_count, which
        // refuses it. Call it once per flag.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw UsageError(a + " needs a value");
            }
            return args[++i];
        };
        // An empty path would name no file at all (SQLite makes a throw-away store of one).
        auto path = [&]() -> const std::string& {
            const std::string& v = value();
            if (v.empty()) {
                throw UsageError(a + " needs a file path, got \"\"");
            }
            return v;
        };
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--dump-prefs") {
            c.dump_prefs = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing carries on after this, so a bad argument elsewhere still throws.
            c.help = true;
        } else if (a == "--prefs") {
            c.prefs = path();
        } else if (a == "--scene") {
            c.scene = parse_count(a, value(), 0);
        } else if (a == "--script") {
            c.script = path();
        } else if (a == "--log") {
            c.log = path();
        } else if (a == "--screenshot") {
            c.screenshot = path();
        } else if (a == "--frames") {
            c.frames = parse_count(a, value(), 1);
        } else if (a == "--settings") {
            c.settings = path();
        } else if (a == "--window") {
            const auto v = parse_numbers(a, value(), 'x', 2, 1, "a size WxH");
            c.window = std::pair{v[0], v[1]};
        } else if (a == "--safe-area") {
            const auto v = parse_numbers(a, value(), ',', 4, 0, "four insets L,T,R,B");
            // Shares its field with --notch; whichever comes later on the line replaces all four
            // insets.
            c.safe_area = {v[0], v[1], v[2], v[3]};
        } else if (a == "--frame-stats") {
            c.frame_stats = parse_count(a, value(), 0);
        } else if (a == "--notch") {
            // A landscape phone turned left has its notch on the left edge.
            c.safe_area = {parse_count(a, value(), 0), 0, 0, 0};
        } else {
            throw UsageError("unknown argument " + text_excerpt(a));
        }
    }
    // These checks wait until every argument is read, so the order of flags does not matter. The
    // optionals are tested for presence, not for their value.
    if (c.autoplay && (c.script || c.frames)) {
        throw UsageError("--autoplay plays its own script: no --script or --frames with it");
    }
    // With a script, the picture is of the script's last frame.
    if (c.screenshot && !c.frames && !c.script && !c.autoplay) {
        throw UsageError("--screenshot needs --frames N (or a --script)");
    }
    if (c.script && c.frames) {
        throw UsageError("--frames runs a fixed number of frames; a --script sets its own");
    }
    return c;
}

} // namespace nm
