#include "engine/qa/scenario.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace nm {

namespace {

std::optional<long long> parse_int(const std::string& s) {
    long long v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> parse_number(const std::string& s) {
    if (s.empty()) {
        return std::nullopt;
    }
    std::size_t used = 0;
    try {
        const double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v)) {
            return std::nullopt;
        }
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string format_number(double v) {
    std::ostringstream os;
    os.precision(7);
    os << v;
    return os.str();
}

enum class Arg { Word, Int, Count, Number, Coord, Bool, Updown, Type, Result, Key, Handler, App };

struct Shape {
    std::vector<Arg> required;
    std::vector<Arg> optional;
};

const std::map<std::string, Shape>& shapes() {
    using A = Arg;
    static const std::map<std::string, Shape> kShapes{
        {"frames", {{A::Count}, {}}},
        {"seconds", {{A::Number}, {}}},
        {"scene", {{A::Int}, {}}},
        {"call", {{A::Handler}, {A::Int}}},
        {"tap", {{A::Word}, {}}},
        {"hold", {{A::Word}, {}}},
        {"release", {{}, {}}},
        {"drag", {{A::Word, A::Number, A::Number, A::Count}, {}}},
        {"finger", {{A::Word, A::Word}, {A::Word, A::Word, A::Word}}}, // checked where it runs
        {"key", {{A::Updown, A::Key}, {}}},
        {"axis", {{A::Word, A::Number}, {}}},
        {"button", {{A::Word, A::Updown}, {}}},
        {"goto", {{A::Word}, {}}},
        {"goto-tag", {{A::Word}, {}}},
        {"place", {{A::Word, A::Number, A::Number, A::Number}, {}}},
        {"set-pref", {{A::Word, A::Type, A::Word}, {}}},
        {"clear-prefs", {{}, {}}},
        {"video-ready", {{A::Word, A::Bool}, {}}},
        {"video-result", {{A::Result}, {}}},
        {"interstitial-loaded", {{A::Bool}, {}}},
        {"purchase", {{A::Word}, {}}},
        {"expect-pref", {{A::Word, A::Type, A::Word}, {}}},
        {"expect-pref-missing", {{A::Word}, {}}},
        {"expect-scene", {{A::Int}, {}}},
        {"expect-active", {{A::Word, A::Bool}, {}}},
        {"expect-text", {{A::Word, A::Word}, {}}},
        {"expect-static", {{A::Word, A::Number}, {A::Number}}},
        {"expect-position", {{A::Word, A::Coord, A::Coord, A::Coord, A::Number}, {}}},
        {"expect-timescale", {{A::Number}, {}}},
        {"expect-log", {{A::Word}, {A::Count}}},
        {"expect-event", {{A::Word, A::Count}, {}}},
        {"dump-prefs", {{}, {}}},
        {"quit", {{}, {}}},
        {"app", {{A::App}, {}}},
    };
    return kShapes;
}

void check_arg(Arg a, const std::string& w, int line, const std::string& cmd) {
    auto bad = [&](const std::string& what) {
        throw ScriptError(line, cmd + ": expected " + what + ", got \"" + w + "\"");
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
    case Arg::Coord:
        if (w != "_" && !parse_number(w)) {
            bad("a number or _");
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
        if (w.find('.') == std::string::npos || w.front() == '.' || w.back() == '.') {
            bad("Class.method");
        }
        break;
    }
}

void check_value(const std::string& type, const std::string& v, int line, const std::string& cmd) {
    if (type == "int" && !parse_int(v)) {
        throw ScriptError(line, cmd + ": \"" + v + "\" is not a whole number");
    }
    if (type == "float" && !parse_number(v)) {
        throw ScriptError(line, cmd + ": \"" + v + "\" is not a number");
    }
}

} // namespace

std::vector<std::string> split_scenario_line(const std::string& line, int line_number) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (ch == '"') {
                quoted = false;
            } else {
                word += ch;
            }
        } else if (ch == '#') {
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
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
    if (quoted) {
        throw ScriptError(line_number, "unterminated quoted word");
    }
    if (in_word) {
        words.push_back(word);
    }
    return words;
}

std::vector<ScenarioCommand> parse_scenario(std::istream& in) {
    std::vector<ScenarioCommand> out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        auto words = split_scenario_line(line, n);
        if (words.empty()) {
            continue;
        }
        const std::string& cmd = words[0];
        auto it = shapes().find(cmd);
        if (it == shapes().end()) {
            throw ScriptError(n, "unknown command \"" + cmd + "\"");
        }
        const Shape& shape = it->second;
        const std::size_t given = words.size() - 1;
        if (given < shape.required.size() ||
            given > shape.required.size() + shape.optional.size()) {
            throw ScriptError(n,
                              cmd + ": wrong number of arguments (" + std::to_string(given) + ")");
        }
        for (std::size_t i = 0; i < given; ++i) {
            const Arg a = i < shape.required.size() ? shape.required[i]
                                                    : shape.optional[i - shape.required.size()];
            check_arg(a, words[i + 1], n, cmd);
        }
        if (cmd == "set-pref" || cmd == "expect-pref") {
            check_value(words[2], words[3], n, cmd);
        }
        auto start = line.find_first_not_of(" \t");
        out.push_back({n, line.substr(start == std::string::npos ? 0 : start), std::move(words)});
    }
    return out;
}

std::vector<ScenarioCommand> parse_scenario_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw ScriptError(0, "cannot open the script \"" + file.string() + "\"");
    }
    return parse_scenario(in);
}

ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out) : host_(host), out_(out) {}

void ScenarioRunner::add_extension(const std::string& command, Extension fn) {
    extensions_[command] = std::move(fn);
}

int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
    for (const auto& c : commands) {
        execute(c);
        if (quit_) {
            break;
        }
    }
    out_ << (failures_ == 0 ? "ok: " : "failed: ") << expectations_ << " expectations";
    if (failures_ != 0) {
        out_ << ", " << failures_ << " failed";
    }
    out_ << std::endl;
    return failures_ == 0 ? 0 : 1;
}

void ScenarioRunner::expect(const ScenarioCommand& c, bool ok, const std::string& expected,
                            const std::string& got) {
    ++expectations_;
    if (!ok) {
        ++failures_;
        out_ << "FAIL line " << c.line << ": " << c.text << ": expected " << expected << ", got "
             << got << std::endl;
    }
}

namespace {

Object* any_object(const ScenarioCommand& c, std::size_t arg) {
    return Runtime::current().scene().find_any(c.words[arg]);
}

Object& require_object(const ScenarioCommand& c, std::size_t arg) {
    Object* o = any_object(c, arg);
    if (o == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": no object named \"" + c.words[arg] + "\"");
    }
    return *o;
}

Object& player(const ScenarioCommand& c) {
    Scene& scene = Runtime::current().scene();
    for (const auto& o : scene.objects()) {
        if (!o->destroyed() && o->tag() == "Player" && o->active_in_hierarchy()) {
            return *o;
        }
    }
    throw ScriptError(c.line, c.words[0] + ": the scene has no active object tagged \"Player\"");
}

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
    return "missing";
}

} // namespace

void ScenarioRunner::execute(const ScenarioCommand& c) {
    const auto& w = c.words;
    const std::string& cmd = w[0];
    Runtime& rt = Runtime::current();

    if (cmd == "frames" || cmd == "seconds") {
        const long long n =
            cmd == "frames" ? *parse_int(w[1]) : std::llround(*parse_number(w[1]) * 60.0);
        for (long long i = 0; i < n && !quit_; ++i) {
            host_.run_frame();
            quit_ = rt.quit_requested();
        }
    } else if (cmd == "scene") {
        const int index = static_cast<int>(*parse_int(w[1]));
        if (rt.catalogue().find(index) == nullptr) {
            throw ScriptError(c.line, "scene: no scene with index " + w[1]);
        }
        host_.load_scene(index);
    } else if (cmd == "call") {
        const auto dot = w[1].find('.');
        const std::string cls = w[1].substr(0, dot);
        const std::string method = w[1].substr(dot + 1);
        Component* target = nullptr;
        for (int pass = 0; pass < 2 && target == nullptr; ++pass) {
            for (Component* comp : rt.scene().components()) {
                const bool active = comp->object().active_in_hierarchy();
                if (!comp->object().destroyed() && comp->type_name() == cls &&
                    (pass == 1 || active)) {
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
            throw ScriptError(c.line,
                              "call: class \"" + cls + "\" has no handler \"" + method + "\"");
        }
        if (w.size() > 2 && !h->takes_int) {
            throw ScriptError(c.line, "call: " + w[1] + " takes no argument");
        }
        h->call(*target, w.size() > 2 ? static_cast<int>(*parse_int(w[2])) : 0);
    } else if (cmd == "key") {
        Input::set_key(*key_from_name(w[2]), w[1] == "down");
    } else if (cmd == "axis") {
        Input::set_axis(w[1], static_cast<float>(*parse_number(w[2])));
    } else if (cmd == "button") {
        Input::set_button(w[1], w[2] == "down");
    } else if (cmd == "goto" || cmd == "goto-tag") {
        Object* target = cmd == "goto" ? any_object(c, 1) : rt.scene().find_with_tag(w[1]);
        if (target == nullptr) {
            throw ScriptError(c.line, cmd + ": nothing called \"" + w[1] + "\" in the scene");
        }
        player(c).transform().set_position(target->transform().position());
    } else if (cmd == "place") {
        require_object(c, 1).transform().set_position({static_cast<float>(*parse_number(w[2])),
                                                       static_cast<float>(*parse_number(w[3])),
                                                       static_cast<float>(*parse_number(w[4]))});
    } else if (cmd == "set-pref") {
        PrefStore& p = host_.prefs();
        if (w[2] == "int") {
            p.set_int(w[1], static_cast<int>(*parse_int(w[3])));
        } else if (w[2] == "float") {
            p.set_float(w[1], static_cast<float>(*parse_number(w[3])));
        } else {
            p.set_string(w[1], w[3]);
        }
    } else if (cmd == "clear-prefs") {
        host_.prefs().delete_all();
    } else if (cmd == "expect-pref") {
        const PrefStore::Entry* e = host_.prefs().find(w[1]);
        bool ok = false;
        if (e != nullptr) {
            if (w[2] == "int") {
                ok = e->type == PrefStore::Type::Int && e->int_value == *parse_int(w[3]);
            } else if (w[2] == "float") {
                ok = e->type == PrefStore::Type::Float &&
                     std::abs(double(e->float_value) - *parse_number(w[3])) <= 1e-4;
            } else {
                ok = e->type == PrefStore::Type::String && e->string_value == w[3];
            }
        }
        const std::string expected =
            w[2] == "string" ? "string \"" + w[3] + "\"" : w[2] + " " + w[3];
        expect(c, ok, expected, describe(e));
    } else if (cmd == "expect-pref-missing") {
        const PrefStore::Entry* e = host_.prefs().find(w[1]);
        expect(c, e == nullptr, "missing", describe(e));
    } else if (cmd == "expect-scene") {
        const int got = rt.scene().index();
        expect(c, got == *parse_int(w[1]), w[1], std::to_string(got));
    } else if (cmd == "expect-active") {
        Object* o = any_object(c, 1);
        const std::string got = o == nullptr               ? "no such object"
                                : o->active_in_hierarchy() ? "true"
                                                           : "false";
        expect(c, got == w[2], w[2], got);
    } else if (cmd == "expect-text") {
        Object* o = any_object(c, 1);
        Text* t = o != nullptr ? o->get_component<Text>() : nullptr;
        const std::string got = o == nullptr   ? "no such object"
                                : t == nullptr ? "no text on the object"
                                               : "\"" + t->text + "\"";
        expect(c, t != nullptr && t->text == w[2], "\"" + w[2] + "\"", got);
    } else if (cmd == "expect-static") {
        const auto* read = Registry::instance().find_static(w[1]);
        if (read == nullptr) {
            throw ScriptError(c.line, "expect-static: no shared value \"" + w[1] + "\"");
        }
        const double got = (*read)();
        const double tol = w.size() > 3 ? *parse_number(w[3]) : 1e-4;
        expect(c, std::abs(got - *parse_number(w[2])) <= tol, w[2], format_number(got));
    } else if (cmd == "expect-position") {
        Object* o = any_object(c, 1);
        if (o == nullptr) {
            expect(c, false, "an object named \"" + w[1] + "\"", "none");
            return;
        }
        const Vec3 p = o->transform().position();
        const double tol = *parse_number(w[5]);
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const std::string& want = w[static_cast<std::size_t>(i) + 2];
            if (want != "_" && std::abs(double(p[i]) - *parse_number(want)) > tol) {
                ok = false;
            }
        }
        expect(c, ok, "(" + w[2] + ", " + w[3] + ", " + w[4] + ")",
               "(" + format_number(p.x) + ", " + format_number(p.y) + ", " + format_number(p.z) +
                   ")");
    } else if (cmd == "expect-timescale") {
        const double got = rt.time_scale();
        expect(c, std::abs(got - *parse_number(w[1])) <= 1e-6, w[1], format_number(got));
    } else if (cmd == "expect-log") {
        const std::size_t n = Log::count_containing(w[1]);
        if (w.size() > 2) {
            expect(c, n == static_cast<std::size_t>(*parse_int(w[2])), w[2] + " lines",
                   std::to_string(n));
        } else {
            expect(c, n > 0, "at least one line", "none");
        }
    } else if (cmd == "expect-event") {
        const std::size_t n = Events::count(w[1]);
        expect(c, n == static_cast<std::size_t>(*parse_int(w[2])), w[2], std::to_string(n));
    } else if (cmd == "dump-prefs") {
        out_ << host_.prefs().dump_json() << std::endl;
    } else if (cmd == "app") {
        // The phone sends the game to the background (on desktop: the window loses focus).
        rt.set_paused(w[1] == "background");
    } else if (cmd == "quit") {
        host_.quit();
        quit_ = true;
    } else {
        auto it = extensions_.find(cmd);
        if (it == extensions_.end()) {
            throw ScriptError(c.line, cmd + ": not available yet in this build");
        }
        it->second(c);
    }
}

} // namespace nm
