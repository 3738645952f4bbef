#include "engine/qa/ui_commands.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/element.h"

#include <charconv>
#include <cmath>
#include <string>

namespace nm {

namespace {

constexpr int kFinger = kPrimaryPointer;

// The centre of the named object's element, where the finger goes down.
Vec2 element_centre(const ScenarioCommand& c, std::size_t at = 1) {
    const std::string& name = c.words[at];
    Object* o = Runtime::current().scene().find_any(name);
    if (o == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": no object named \"" + name + "\"");
    }
    const auto* e = o->get_component<UiElement>();
    if (e == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": \"" + name + "\" is not an interface element");
    }
    return e->screen_rect().center();
}

Vec2 finger_position(int id = kFinger) {
    const Pointer* p = Input::pointer(id);
    return p != nullptr ? p->position : Vec2(0.0f);
}

constexpr int kFingers = 10;

[[noreturn]] void bad(const ScenarioCommand& c, const std::string& message) {
    throw ScriptError(c.line, "finger " + c.words[1] + ": " + message);
}

// A whole word as a number; the shape table leaves these words to us.
template <class T> T number(const ScenarioCommand& c, std::size_t i, const char* what) {
    const std::string& w = c.words[i];
    T v{};
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(double(v))) {
        bad(c, std::string("expected ") + what + ", got \"" + w + "\"");
    }
    return v;
}

void expect_words(const ScenarioCommand& c, std::size_t n, const char* usage) {
    if (c.words.size() != n) {
        bad(c, std::string("expected ") + usage);
    }
}

int finger_id(const ScenarioCommand& c) {
    const int id = number<int>(c, 2, "a finger id (0 to 9)");
    if (id < 0 || id >= kFingers) {
        bad(c, "expected a finger id (0 to 9), got " + std::to_string(id));
    }
    return id;
}

// A finger that is down now, for move and up.
int held_finger(const ScenarioCommand& c) {
    const int id = finger_id(c);
    if (!Input::get_pointer(id)) {
        bad(c, "finger " + std::to_string(id) + " is not down");
    }
    return id;
}

// Several fingers at once, each by its id: down on an element, move, up.
void finger(const ScenarioCommand& c, const std::function<void()>& run_frame) {
    const std::string& what = c.words[1];
    if (what == "down") {
        expect_words(c, 4, "finger down ID \"Name\"");
        const int id = finger_id(c);
        if (Input::get_pointer(id)) {
            bad(c, "finger " + std::to_string(id) + " is already down");
        }
        Input::set_pointer(id, element_centre(c, 3), true);
    } else if (what == "move") {
        expect_words(c, 6, "finger move ID DX DY N");
        const int id = held_finger(c);
        const Vec2 step(number<float>(c, 3, "a number"), number<float>(c, 4, "a number"));
        const long long frames = number<long long>(c, 5, "a count (0 or more)");
        if (frames < 0) {
            bad(c, "expected a count (0 or more), got " + c.words[5]);
        }
        for (long long i = 0; i < frames; ++i) {
            Input::set_pointer(id, finger_position(id) + step, true);
            run_frame();
        }
    } else if (what == "up") {
        expect_words(c, 3, "finger up ID");
        const int id = held_finger(c);
        Input::set_pointer(id, finger_position(id), false);
        run_frame();
    } else {
        bad(c, "expected down, move or up, got \"" + what + "\"");
    }
}

} // namespace

void add_ui_commands(ScenarioRunner& runner, std::function<void()> run_frame) {
    runner.add_extension("finger", [run_frame](const ScenarioCommand& c) { finger(c, run_frame); });
    runner.add_extension("tap", [run_frame](const ScenarioCommand& c) {
        const Vec2 at = element_centre(c);
        Input::set_pointer(kFinger, at, true);
        run_frame();
        Input::set_pointer(kFinger, at, false);
        run_frame();
    });
    runner.add_extension("hold", [](const ScenarioCommand& c) {
        Input::set_pointer(kFinger, element_centre(c), true);
    });
    runner.add_extension("release", [run_frame](const ScenarioCommand&) {
        Input::set_pointer(kFinger, finger_position(), false);
        run_frame();
    });
    runner.add_extension("drag", [run_frame](const ScenarioCommand& c) {
        // The runner checked the words: two numbers and a count.
        const Vec2 step(std::stof(c.words[2]), std::stof(c.words[3]));
        const long long frames = std::stoll(c.words[4]);
        Vec2 at = element_centre(c);
        Input::set_pointer(kFinger, at, true);
        run_frame();
        for (long long i = 0; i < frames; ++i) {
            at += step;
            Input::set_pointer(kFinger, at, true);
            run_frame();
        }
        Input::set_pointer(kFinger, at, false);
        run_frame();
    });
}

} // namespace nm
