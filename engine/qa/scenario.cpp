/*
 * Reads and runs the scripts that test the game. parse_scenario splits each line into words and
 * checks them against the command table, so a malformed script is refused before a frame runs.
 * ScenarioRunner::run then finds each command again by name and calls its handler from the table
 * or, where there is none, the extension registered under that name. A failed expectation is
 * printed and counted and the script goes on, while a ScriptError ends it. Frames go through
 * run_frame, which notices that the game has quit; from then on only checks may run.
 */
#include "engine/qa/scenario.h"

#include "engine/core/input_file.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

namespace nm {

namespace {

// Generated scripts run to tens of megabytes (the store's soak writes 400,000 frames of
// commands); the bound keeps an endless input from taking the memory.
constexpr std::size_t kMaxScriptBytes = 64U << 20U;
// `seconds S` runs round(S x 60) frames: no more than `frames` can count.
constexpr int kMaxScriptWholeSeconds = std::numeric_limits<int>::max() / 60;
// With a 32-bit int this is 35791394 seconds, and 35791394 * 60 = 2147483640 frames still fits.
constexpr double kMaxScriptSeconds = kMaxScriptWholeSeconds;

// The whole word must be the number: "12x", an empty word, "+5" and anything outside an int's
// range give nothing.
std::optional<int> parse_int(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end) {
        return std::nullopt;
    }
    return v;
}

// A decimal number that a float holds (finite, within its range); a leading + is allowed.
std::optional<double> parse_number(std::string_view s) {
    // std::from_chars takes no leading plus, so it is removed here. "+-5" keeps its plus and is
    // refused below.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') {
        s.remove_prefix(1);
    }
    double v = 0.0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite refuses. 1e39 fits a double but not a
    // float, so it is refused as well.
    if (ec != std::errc() || p != end || !std::isfinite(v) ||
        std::abs(v) > double(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return v;
}

// Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1.
std::string format_number(double v) {
    std::ostringstream os;
    os.precision(7);
    os << v;
    return os.str();
}

// What each argument word must be, checked when the script is read.
enum class Arg {
    Word,
    Int,
    Count,   // a whole number, 0 or more
    Number,  // a number a float holds
    Seconds, // a number of seconds, 0 or more, whose frames a count holds
    Axis,    // a number in -1..1
    Coord,   // a number or _
    // Must come straight after a Type, because check_arg looks at the word before it.
    Value,   // of the type named by the word before it (int, float or string)
    Bool,
    Updown,
    Type,
    Result,
    Key,
    // Class.method, with text on both sides of the dot.
    Handler,
    App
};

// The optional words follow the required ones in order, so an optional one can be given only if
// those before it are given too.
struct Shape {
    std::vector<Arg> required;
    std::vector<Arg> optional;
};

// Checks run after the game has quit, against its final state; actions cannot.
enum class Kind { Action, Check };

using Handler = void (*)(ScenarioRunner&, const ScenarioCommand&);

// An entry that names only its shape is an Action without a handler, so extension commands are
// refused after the game has quit.
struct CommandDef {
    std::string_view name; // one word, or two for a command with sub-commands
    Shape shape;
    Kind kind = Kind::Action;
    Handler handler = nullptr; // none: served by an extension (add_extension)
};

// The name's word count, so that a two-word command's arguments start at words[2].
std::size_t name_words(std::string_view name) {
    return name.find(' ') == std::string_view::npos ? 1 : 2;
}

// For actions that cannot go on without the object: it throws, where a check would report a failed
// expectation.
Object& require_object(const ScenarioCommand& c, std::size_t arg) {
    Object* o = scenario_object(c.words[arg]);
    if (o == nullptr) {
        throw ScriptError(c.line, c.name + ": no object named " + text_excerpt(c.words[arg]));
    }
    return *o;
}

// The first active object tagged "Player"; with none the script ends here, so callers need no null
// test.
Object& player(const ScenarioCommand& c) {
    Scene& scene = Runtime::current().scene();
    for (const auto& o : scene.objects()) {
        if (!o->destroyed() && o->tag() == "Player" && o->active_in_hierarchy()) {
            return *o;
        }
    }
    throw ScriptError(c.line, c.name + ": the scene has no active object tagged \"Player\"");
}

// Where it matters that the name led only to an inactive object, the message says so.
std::string inactive_note(const Object& o) {
    return o.active_in_hierarchy() ? "" : " (only an inactive object has that name)";
}

// Null stands for a key the store does not have.
std::string describe(const PrefStore::Entry* e) {
    if (e == nullptr) {
        return "missing";
    }
    switch (e->type) {
    case PrefStore::Type::Int:
        return "int " + std::to_string(e->int_value);
    case PrefStore::Type::Float:
        return "float " + format_number(e->float_value);
    case PrefStore::Type::String:
        return "string \"" + e->string_value + "\"";
    }
    // Reached only if the type is none of the cases above.
    return "missing";
}

// Stops early without an error when the game quits; the command that follows finds out in run().
void run_frames(ScenarioRunner& r, const ScenarioCommand& c, long long n) {
    for (long long i = 0; i < n && !r.quit_requested(); ++i) {
        r.run_frame(c);
    }
}

// Calls a behaviour's handler by name, as in "Class.method". check_arg has made sure that there is
// a dot and that it is at neither end.
void call(ScenarioRunner& /*r*/, const ScenarioCommand& c) {
    const std::string& what = c.words[1];
    const auto dot = what.find('.');
    const std::string cls = what.substr(0, dot);
    const std::string method = what.substr(dot + 1);
    Component* target = nullptr;
    // The first pass takes only components on active objects, the second any that is not
    // destroyed. An inactive one is therefore used only when no active object has the class.
    for (int pass = 0; pass < 2 && target == nullptr; ++pass) {
        for (Component* comp : Runtime::current().scene().components()) {
            const bool active = comp->object().active_in_hierarchy();
            if (!comp->object().destroyed() && comp->type_name() == cls && (pass == 1 || active)) {
                target = comp;
                break;
            }
        }
    }
    if (target == nullptr) {
        throw ScriptError(c.line, "call: no behaviour of class \"" + cls + "\" in the scene");
    }
    const HandlerInfo* h = target->type()->handler(method);
    if (h == nullptr) {
        throw ScriptError(c.line, "call: class \"" + cls + "\" has no handler \"" + method + "\"");
    }
    if (c.words.size() > 2 && !h->takes_int) {
        throw ScriptError(c.line, "call: " + what + " takes no argument");
    }
    // A handler that takes a number gets 0 when the script gives none.
    h->call(*target, c.words.size() > 2 ? c.integer(2) : 0);
}

// Serves both goto, which looks up by name and may find an inactive object, and goto-tag. Only the
// position is copied; the player keeps its rotation.
void move_player(ScenarioRunner& /*r*/, const ScenarioCommand& c) {
    const std::string& name = c.words[1];
    Object* target =
        c.name == "goto" ? scenario_object(name) : Runtime::current().scene().find_with_tag(name);
    if (target == nullptr) {
        throw ScriptError(c.line, c.name + ": nothing called \"" + name + "\" in the scene");
    }
    player(c).transform().set_position(target->transform().position());
}

// The type word was checked when the script was read, so what is neither int nor float here is a
// string.
void set_pref(ScenarioRunner& r, const ScenarioCommand& c) {
    PrefStore& p = r.host().prefs();
    const std::string& type = c.words[2];
    if (type == "int") {
        p.set_int(c.words[1], c.integer(3));
    } else if (type == "float") {
        p.set_float(c.words[1], static_cast<float>(c.number(3)));
    } else {
        p.set_string(c.words[1], c.words[3]);
    }
}

// The stored type must match as well as the value: an int 1 does not meet "float 1". Floats may
// differ by 0.0001, as the script's decimal is rarely exact in a float.
void expect_pref(ScenarioRunner& r, const ScenarioCommand& c) {
    const auto& w = c.words;
    const PrefStore::Entry* e = r.host().prefs().find(w[1]);
    bool ok = false;
    if (e != nullptr) {
        if (w[2] == "int") {
            ok = e->type == PrefStore::Type::Int && e->int_value == c.integer(3);
        } else if (w[2] == "float") {
            ok = e->type == PrefStore::Type::Float &&
                 std::abs(double(e->float_value) - c.number(3)) <= 1e-4;
        } else {
            ok = e->type == PrefStore::Type::String && e->string_value == w[3];
        }
    }
    const std::string expected = w[2] == "string" ? "string \"" + w[3] + "\"" : w[2] + " " + w[3];
    r.expect(c, ok, expected, describe(e));
}

void expect_active(ScenarioRunner& r, const ScenarioCommand& c) {
    const Object* o = scenario_object(c.words[1]);
    // For a missing object this text equals neither "true" nor "false", so expecting false fails
    // too: the object has to exist.
    const std::string got = o == nullptr               ? "no such object"
                            : o->active_in_hierarchy() ? "true"
                                                       : "false";
    r.expect(c, got == c.words[2], c.words[2], got + (o != nullptr ? inactive_note(*o) : ""));
}

// The text must match exactly. Text on an inactive object can also pass; the note about that shows
// only when the expectation fails.
void expect_text(ScenarioRunner& r, const ScenarioCommand& c) {
    const Object* o = scenario_object(c.words[1]);
    const Text* t = o != nullptr ? o->get_component<Text>() : nullptr;
    const std::string got = o == nullptr   ? "no such object"
                            : t == nullptr ? "no text on the object" + inactive_note(*o)
                                           : "\"" + t->text + "\"" + inactive_note(*o);
    r.expect(c, t != nullptr && t->text == c.words[2], "\"" + c.words[2] + "\"", got);
}

void expect_static(ScenarioRunner& r, const ScenarioCommand& c) {
    const auto* read = Registry::instance().find_static(c.words[1]);
    // An unknown name is a mistake in the script, not a wrong value, so it throws instead of
    // counting a failure.
    if (read == nullptr) {
        throw ScriptError(c.line, "expect-static: no shared value " + text_excerpt(c.words[1]));
    }
    const double got = (*read)();
    // The optional third argument replaces the default tolerance.
    const double tol = c.words.size() > 3 ? c.number(3) : 1e-4;
    r.expect(c, std::abs(got - c.number(2)) <= tol, c.words[2], format_number(got));
}

// expect-position, expect-rotation and expect-scale: three numbers of an object's transform,
// "_" skipping one. Angles compare the shorter way round, so 359 is within 2 of 1.
template <bool Angles, Vec3 (*Read)(const Transform&)>
void expect_vector(ScenarioRunner& r, const ScenarioCommand& c) {
    const auto& w = c.words;
    const Object* o = scenario_object(w[1]);
    if (o == nullptr) {
        // A missing object is a counted failure here, and the script goes on.
        r.expect(c, false, "an object named \"" + w[1] + "\"", "none");
        return;
    }
    const Vec3 p = Read(o->transform());
    const double tol = c.number(5);
    bool ok = true;
    for (std::size_t i = 0; i < 3; ++i) {
        // The three coordinates are words 2 to 4 and the tolerance is word 5.
        if (w[i + 2] == "_") {
            continue;
        }
        double gap = std::abs(double(p[int(i)]) - c.number(i + 2));
        if (Angles) {
            // For 359 against 1 the gap is 358, and the smaller of 358 and 2 is 2. The remainder
            // first takes out whole turns, so 721 against 1 gives 0.
            gap = std::fmod(gap, 360.0);
            gap = std::min(gap, 360.0 - gap);
        }
        // One coordinate outside the tolerance is enough to fail; the message still shows all
        // three.
        if (gap > tol) {
            ok = false;
        }
    }
    r.expect(c, ok, "(" + w[2] + ", " + w[3] + ", " + w[4] + ")",
             "(" + format_number(p.x) + ", " + format_number(p.y) + ", " + format_number(p.z) +
                 ")" + inactive_note(*o));
}

// These three are plain functions because expect_vector takes its reader as a template argument.
Vec3 world_position(const Transform& t) {
    return t.position();
}
Vec3 world_angles(const Transform& t) {
    return t.euler_angles();
}
Vec3 local_scale(const Transform& t) {
    return t.local_scale();
}

void expect_log(ScenarioRunner& r, const ScenarioCommand& c) {
    const std::size_t n = Log::count_containing(c.words[1]);
    if (c.words.size() > 2) {
        // With a count the number of lines must match exactly, so 0 asserts that the text was
        // never logged. Count has already refused negative numbers, so the cast keeps the value.
        r.expect(c, n == static_cast<std::size_t>(c.integer(2)), c.words[2] + " lines",
                 std::to_string(n));
    } else {
        r.expect(c, n > 0, "at least one line", "none");
    }
}

// The language: each command's name, argument shape, kind and handler.
const std::vector<CommandDef>& commands() {
    using A = Arg;
    using R = ScenarioRunner;
    using C = ScenarioCommand;
    // Built on the first call and never changed, so the pointers and references that find_command
    // and command_of return stay valid. A new command needs an entry here even when an extension
    // serves it, or parsing refuses its name.
    static const std::vector<CommandDef> kCommands{
        {"frames",
         {{A::Count}, {}},
         Kind::Action,
         [](R& r, const C& c) { run_frames(r, c, c.integer(1)); }},
        {"seconds",
         {{A::Seconds}, {}},
         Kind::Action,
         [](R& r, const C& c) { run_frames(r, c, std::llround(c.number(1) * 60.0)); }},
        {"scene",
         {{A::Int}, {}},
         Kind::Action,
         [](R& r, const C& c) {
             // Tested when the command runs, not when the script is read, because the catalogue
             // comes from the current Runtime.
             if (Runtime::current().catalogue().find(c.integer(1)) == nullptr) {
                 throw ScriptError(c.line, "scene: no scene with index " + c.words[1]);
             }
             r.host().load_scene(c.integer(1));
         }},
        {"call", {{A::Handler}, {A::Int}}, Kind::Action, call},
        {"tap", {{A::Word}, {}}},
        {"hold", {{A::Word}, {}}},
        {"release", {{}, {}}},
        {"drag", {{A::Word, A::Number, A::Number, A::Count}, {}}},
        {"finger down", {{A::Count, A::Word}, {}}},
        {"finger move", {{A::Count, A::Number, A::Number, A::Count}, {}}},
        {"finger up", {{A::Count}, {}}},
        {"autopilot to", {{A::Word}, {A::Count}}},
        {"autopilot edge", {{A::Word}, {A::Count}}},
        {"autopilot wait-day", {{}, {A::Count}}},
        {"autopilot off", {{}, {}}},
        {"key",
         {{A::Updown, A::Key}, {}},
         Kind::Action,
         [](R&, const C& c) { Input::set_key(*key_from_name(c.words[2]), c.words[1] == "down"); }},
        {"axis",
         {{A::Word, A::Axis}, {}},
         Kind::Action,
         [](R&, const C& c) { Input::set_axis(c.words[1], static_cast<float>(c.number(2))); }},
        {"button",
         {{A::Word, A::Updown}, {}},
         Kind::Action,
         [](R&, const C& c) { Input::set_button(c.words[1], c.words[2] == "down"); }},
        {"goto", {{A::Word}, {}}, Kind::Action, move_player},
        {"goto-tag", {{A::Word}, {}}, Kind::Action, move_player},
        {"place",
         {{A::Word, A::Number, A::Number, A::Number}, {}},
         Kind::Action,
         [](R&, const C& c) {
             require_object(c, 1).transform().set_position(
                 {float(c.number(2)), float(c.number(3)), float(c.number(4))});
         }},
        {"set-pref", {{A::Word, A::Type, A::Value}, {}}, Kind::Action, set_pref},
        {"clear-prefs",
         {{}, {}},
         Kind::Action,
         [](R& r, const C&) { r.host().prefs().delete_all(); }},
        {"video-ready", {{A::Word, A::Bool}, {}}},
        {"video-result", {{A::Result}, {}}},
        {"interstitial-loaded", {{A::Bool}, {}}},
        {"purchase", {{A::Word}, {}}},
        {"purchase-sheet", {{A::Word}, {}}},
        {"expect-pref", {{A::Word, A::Type, A::Value}, {}}, Kind::Check, expect_pref},
        {"expect-pref-missing",
         {{A::Word}, {}},
         Kind::Check,
         [](R& r, const C& c) {
             // An entry of any type counts as present.
             const PrefStore::Entry* e = r.host().prefs().find(c.words[1]);
             r.expect(c, e == nullptr, "missing", describe(e));
         }},
        {"expect-scene",
         {{A::Int}, {}},
         Kind::Check,
         [](R& r, const C& c) {
             const int got = Runtime::current().scene().index();
             r.expect(c, got == c.integer(1), c.words[1], std::to_string(got));
         }},
        {"expect-active", {{A::Word, A::Bool}, {}}, Kind::Check, expect_active},
        {"expect-text", {{A::Word, A::Word}, {}}, Kind::Check, expect_text},
        {"expect-static", {{A::Word, A::Number}, {A::Number}}, Kind::Check, expect_static},
        {"expect-position",
         {{A::Word, A::Coord, A::Coord, A::Coord, A::Number}, {}},
         Kind::Check,
         expect_vector<false, world_position>},
        {"expect-rotation",
         {{A::Word, A::Coord, A::Coord, A::Coord, A::Number}, {}},
         Kind::Check,
         expect_vector<true, world_angles>},
        {"expect-scale",
         {{A::Word, A::Coord, A::Coord, A::Coord, A::Number}, {}},
         Kind::Check,
         expect_vector<false, local_scale>},
        {"expect-timescale",
         {{A::Number}, {}},
         Kind::Check,
         [](R& r, const C& c) {
             const double got = Runtime::current().time_scale();
             r.expect(c, std::abs(got - c.number(1)) <= 1e-6, c.words[1], format_number(got));
         }},
        {"expect-log", {{A::Word}, {A::Count}}, Kind::Check, expect_log},
        {"expect-event",
         {{A::Word, A::Count}, {}},
         Kind::Check,
         [](R& r, const C& c) {
             const std::size_t n = Events::count(c.words[1]);
             r.expect(c, n == static_cast<std::size_t>(c.integer(2)), c.words[2],
                      std::to_string(n));
         }},
        {"dump-prefs",
         {{}, {}},
         Kind::Check,
         [](R& r, const C&) { r.out() << r.host().prefs().dump_json() << std::endl; }},
        {"quit", {{}, {}}, Kind::Action, [](R& r, const C& c) { r.quit(c); }},
        // The phone sends the game to the background (on desktop: the window loses focus).
        {"app",
         {{A::App}, {}},
         Kind::Action,
         [](R&, const C& c) { Runtime::current().set_paused(c.words[1] == "background"); }},
    };
    // One list serves both reading and running, so the two cannot disagree about a name or its
    // arguments.
    return kCommands;
}

// The command a line names: a two-word entry ("finger down") before a one-word one.
const CommandDef* find_command(const std::vector<std::string>& words) {
    const auto& all = commands();
    // "finger up 1" is looked up as "finger up" before "finger". A line of one word skips the
    // longer form, and an empty list finds nothing.
    for (std::size_t n = std::min<std::size_t>(words.size(), 2); n >= 1; --n) {
        const std::string name = n == 2 ? words[0] + " " + words[1] : words[0];
        for (const CommandDef& def : all) {
            if (def.name == name) {
                return &def;
            }
        }
    }
    return nullptr;
}

// A parsed command carries only its name, so run() looks the entry up again. The throw is for a
// command that did not come from parse_scenario.
const CommandDef& command_of(const ScenarioCommand& c) {
    for (const CommandDef& def : commands()) {
        if (def.name == c.name) {
            return def;
        }
    }
    throw ScriptError(c.line, "unknown command " + text_excerpt(c.name));
}

// Takes all the words and an index, not just one word, because a Value depends on its neighbour.
// It returns only if the word fits.
void check_arg(Arg a, const std::vector<std::string>& words, std::size_t i, int line,
               const std::string& cmd) {
    const std::string& w = words[i];
    // Names the command, what was expected and what came; it always throws, so no case continues
    // after it.
    auto bad = [&](const std::string& what) {
        throw ScriptError(line, cmd + ": expected " + what + ", got " + text_excerpt(w));
    };
    switch (a) {
    case Arg::Word:
        break;
    case Arg::Int:
        if (!parse_int(w)) {
            bad("a whole number");
        }
        break;
    case Arg::Count: {
        auto v = parse_int(w);
        if (!v || *v < 0) {
            bad("a count (0 or more)");
        }
        break;
    }
    case Arg::Number:
        if (!parse_number(w)) {
            bad("a number");
        }
        break;
    case Arg::Seconds: {
        auto v = parse_number(w);
        // The upper bound keeps the rounded frame count within an int.
        if (!v || *v < 0.0 || *v > kMaxScriptSeconds) {
            bad("a number of seconds from 0 to " + std::to_string(int(kMaxScriptSeconds)));
        }
        break;
    }
    case Arg::Axis: {
        auto v = parse_number(w);
        if (!v || *v < -1.0 || *v > 1.0) {
            bad("a number from -1 to 1");
        }
        break;
    }
    case Arg::Coord:
        if (w != "_" && !parse_number(w)) {
            bad("a number or _");
        }
        break;
    case Arg::Value:
        // The word before was checked as a Type just before this one, since arguments are checked
        // from left to right. A string value may be any word, even an empty one.
        if (words[i - 1] == "int" && !parse_int(w)) {
            throw ScriptError(line, cmd + ": " + text_excerpt(w) + " is not a whole number");
        }
        if (words[i - 1] == "float" && !parse_number(w)) {
            throw ScriptError(line, cmd + ": " + text_excerpt(w) + " is not a number");
        }
        break;
    case Arg::Bool:
        if (w != "true" && w != "false") {
            bad("true or false");
        }
        break;
    case Arg::Updown:
        if (w != "up" && w != "down") {
            bad("up or down");
        }
        break;
    case Arg::Type:
        if (w != "int" && w != "float" && w != "string") {
            bad("int, float or string");
        }
        break;
    case Arg::Result:
        if (w != "finished" && w != "skipped" && w != "failed") {
            bad("finished, skipped or failed");
        }
        break;
    case Arg::Key:
        // The key command dereferences the result of the same lookup without a test, and relies on
        // this check.
        if (!key_from_name(w)) {
            bad("a key (Escape, I, Space, Up, Down, Left or Right)");
        }
        break;
    case Arg::App:
        if (w != "background" && w != "foreground") {
            bad("background or foreground");
        }
        break;
    case Arg::Handler:
        // An empty quoted word has no dot, so the first test catches it before front() and back()
        // are asked for a character that is not there.
        if (w.find('.') == std::string::npos || w.front() == '.' || w.back() == '.') {
            bad("Class.method");
        }
        break;
    }
}

} // namespace

// The index counts from the command's own first word, so arguments start at 1, or at 2 after a
// two-word name. A missing word throws just as a malformed one does.
int ScenarioCommand::integer(std::size_t i) const {
    auto v = i < words.size() ? parse_int(words[i]) : std::nullopt;
    if (!v) {
        throw ScriptError(line,
                          name + ": argument " + std::to_string(i) + " is not a whole number");
    }
    return *v;
}

// Accepts what parse_number does, so the result can be narrowed to a float without overflowing.
double ScenarioCommand::number(std::size_t i) const {
    auto v = i < words.size() ? parse_number(words[i]) : std::nullopt;
    if (!v) {
        throw ScriptError(line, name + ": argument " + std::to_string(i) + " is not a number");
    }
    return *v;
}

// Splits at blanks, except inside double quotes. Quotes may open within a word: ab"c d" is the
// single word abc d.
std::vector<std::string> split_scenario_line(const std::string& line, int line_number) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from `word` being non-empty, so that "" yields an empty word instead of
    // vanishing.
    bool in_word = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            // Inside quotes a backslash escapes only a quote or another backslash; before any
            // other character it is kept, so \n stays two characters.
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (ch == '"') {
                quoted = false;
            } else {
                word += ch;
            }
        } else if (ch == '#') {
            // Outside quotes # starts a comment even in the middle of a word: Door#2 reads as
            // Door. A name that contains one has to be quoted.
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            // The carriage return counts as a blank, so scripts with Windows line ends read the
            // same.
            if (in_word) {
                words.push_back(word);
                word.clear();
                in_word = false;
            }
        } else if (ch == '"') {
            quoted = true;
            in_word = true;
        } else {
            word += ch;
            in_word = true;
        }
    }
    // A quoted word cannot run on into the next line, as each line is split by itself.
    if (quoted) {
        throw ScriptError(line_number, "unterminated quoted word");
    }
    // The last word has no blank after it to end it.
    if (in_word) {
        words.push_back(word);
    }
    return words;
}

// The first bad line throws, so the caller gets either the whole script or nothing.
std::vector<ScenarioCommand> parse_scenario(std::istream& in) {
    std::vector<ScenarioCommand> out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the numbers in messages match the file.
        ++n;
        auto words = split_scenario_line(line, n);
        if (words.empty()) {
            continue;
        }
        const CommandDef* def = find_command(words);
        if (def == nullptr) {
            throw ScriptError(n, "unknown command " + text_excerpt(words[0]));
        }
        const std::string name(def->name);
        const Shape& shape = def->shape;
        const std::size_t first = name_words(name);
        const std::size_t given = words.size() - first;
        // expect-static, for example, needs two arguments and takes a third, so one or four are
        // refused.
        if (given < shape.required.size() ||
            given > shape.required.size() + shape.optional.size()) {
            throw ScriptError(n,
                              name + ": wrong number of arguments (" + std::to_string(given) + ")");
        }
        for (std::size_t i = 0; i < given; ++i) {
            // For that command argument 2, counted from 0, is past the two required ones and
            // becomes optional[0].
            const Arg a = i < shape.required.size() ? shape.required[i]
                                                    : shape.optional[i - shape.required.size()];
            check_arg(a, words, first + i, n, name);
        }
        // The line is kept as written, without its leading blanks, for the failure message.
        auto start = line.find_first_not_of(" \t");
        out.push_back(
            {n, line.substr(start == std::string::npos ? 0 : start), name, std::move(words)});
    }
    return out;
}

std::vector<ScenarioCommand> parse_scenario_file(const std::filesystem::path& file) {
    std::string text;
    if (auto problem = read_regular_file(file, kMaxScriptBytes, text)) {
        throw ScriptError(0, "the script " + text_excerpt(file.native(), 200) + " " + *problem);
    }
    std::istringstream in(text);
    return parse_scenario(in);
}

// Prefers what the scene's find returns and takes find_any only when that gives nothing, so an
// inactive object does not hide a live one of the same name. Null when neither finds it.
Object* scenario_object(std::string_view name) {
    const Scene& scene = Runtime::current().scene();
    Object* live = scene.find(name);
    return live != nullptr ? live : scene.find_any(name);
}

ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out) : host_(host), out_(out) {}

// A second function under the same name replaces the first.
void ScenarioRunner::add_extension(const std::string& command, Extension fn) {
    extensions_[command] = std::move(fn);
}

// Returns 0 when no expectation has failed and 1 otherwise. The counts are not reset here, so a
// second run with the same runner adds to them.
int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
    for (const auto& c : commands) {
        const CommandDef& def = command_of(c);
        // Checks still run after the quit and see the final state. An action would have no game to
        // act on, so it ends the script and names the line that quit.
        if (quit_requested() && def.kind != Kind::Check) {
            throw ScriptError(c.line, c.name + ": the game has already quit (line " +
                                          std::to_string(quit_line_) + ")");
        }
        if (def.handler != nullptr) {
            def.handler(*this, c);
        } else {
            auto it = extensions_.find(c.name);
            if (it == extensions_.end()) {
                throw ScriptError(c.line, c.name + ": not available yet in this build");
            }
            // The extension gets only the command; it reaches the runner through whatever it
            // captured.
            it->second(c);
        }
        // An extension's frames may have quit the game too.
        if (!quit_requested() && Runtime::current().quit_requested()) {
            // Reached when a command made the game quit without going through run_frame or quit.
            // The first test above keeps one quit from being handled twice.
            quit(c);
        }
    }
    out_ << (failures_ == 0 ? "ok: " : "failed: ") << expectations_ << " expectations";
    if (failures_ != 0) {
        out_ << ", " << failures_ << " failed";
    }
    out_ << std::endl;
    return failures_ == 0 ? 0 : 1;
}

// Counts and prints but never throws, so one run can report several failures. Callers build both
// texts whether or not the check holds.
void ScenarioRunner::expect(const ScenarioCommand& c, bool ok, const std::string& expected,
                            const std::string& got) {
    ++expectations_;
    if (!ok) {
        ++failures_;
        out_ << "FAIL line " << c.line << ": " << c.text << ": expected " << expected << ", got "
             << got << std::endl;
    }
}

// Commands that take time run their frames through here. The quit is recorded right after the
// frame that caused it, so loops that test quit_requested() stop before the next one.
void ScenarioRunner::run_frame(const ScenarioCommand& c) {
    host_.run_frame();
    if (Runtime::current().quit_requested()) {
        quit(c);
    }
}

// The line is kept for the message run() gives when an action follows.
void ScenarioRunner::quit(const ScenarioCommand& c) {
    host_.quit();
    quit_line_ = c.line;
}

} // namespace nm
