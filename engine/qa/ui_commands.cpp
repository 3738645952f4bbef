/*
 * Turns finger commands into pointer state on Input, which the game sees when a frame runs. A
 * press lands on the centre of a named object's element; release and the finger commands read the
 * last position back from Input, so nothing is stored here between commands. Commands that move or
 * lift a finger run their own frames, while hold and finger down only set the pointer, so several
 * fingers can go down before the same frame.
 */
#include "engine/qa/ui_commands.h"

#include "engine/core/json_file.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/element.h"

#include <string>

namespace nm {

namespace {

constexpr int kFinger = kPrimaryPointer;

// The centre of the named object's element, where the finger goes down.
Vec2 element_centre(const ScenarioCommand& c, std::size_t at = 1) {
    // The name is word 1 for tap, hold and drag, but word 3 in "finger down 2 Name", where the id
    // comes before it.
    const std::string& name = c.words[at];
    Object* o = scenario_object(name);
    if (o == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": no object named " + text_excerpt(name));
    }
    const auto* e = o->get_component<UiElement>();
    if (e == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": \"" + name + "\" is not an interface element");
    }
    return e->screen_rect().center();
}

Vec2 finger_position(int id = kFinger) {
    const Pointer* p = Input::pointer(id);
    // With no pointer of that id the position falls back to (0, 0).
    return p != nullptr ? p->position : Vec2(0.0f);
}

constexpr int kFingers = 10;

// The finger a "finger down|move|up ID ..." line names; the shape table checked it is a count.
int finger_id(const ScenarioCommand& c, bool must_be_down) {
    const int id = c.integer(2);
    const std::string name = "finger " + std::to_string(id);
    if (id >= kFingers) {
        throw ScriptError(c.line, "finger " + c.words[1] + ": expected a finger id (0 to 9), got " +
                                      c.words[2]);
    }
    // A finger must be up to go down, and down to move or lift; a mismatch is a script error.
    if (Input::get_pointer(id) != must_be_down) {
        throw ScriptError(c.line, "finger " + c.words[1] + ": " + name +
                                      (must_be_down ? " is not down" : " is already down"));
    }
    return id;
}

} // namespace

void add_ui_commands(ScenarioRunner& runner, const std::function<void()>& run_frame) {
    // Several fingers at once, each by its id: down on an element, move, up.
    runner.add_extension("finger down", [](const ScenarioCommand& c) {
        const int id = finger_id(c, false);
        Input::set_pointer(id, element_centre(c, 3), true);
    });
    // The handlers copy run_frame because they are called after add_ui_commands has returned, when
    // its reference parameter may no longer be valid.
    runner.add_extension("finger move", [run_frame](const ScenarioCommand& c) {
        const int id = finger_id(c, true);
        const Vec2 step(float(c.number(3)), float(c.number(4)));
        for (int i = 0, n = c.integer(5); i < n; ++i) {
            // The step is per frame, not the total: steps of 5 and 0 over 3 frames move the finger
            // 15 in x.
            Input::set_pointer(id, finger_position(id) + step, true);
            run_frame();
        }
    });
    runner.add_extension("finger up", [run_frame](const ScenarioCommand& c) {
        const int id = finger_id(c, true);
        Input::set_pointer(id, finger_position(id), false);
        run_frame();
    });
    runner.add_extension("tap", [run_frame](const ScenarioCommand& c) {
        const Vec2 at = element_centre(c);
        Input::set_pointer(kFinger, at, true);
        // Without a frame here, press and lift would both be set before the game ran.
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
        const Vec2 step(float(c.number(2)), float(c.number(3)));
        const int frames = c.integer(4);
        // The centre is read once, so an element that follows the finger does not bend the path.
        // With a step of (10, 0) and 3 frames, the finger is at +0, +10, +20 and +30, then lifts
        // at +30: five frames in all.
        Vec2 at = element_centre(c);
        Input::set_pointer(kFinger, at, true);
        run_frame();
        for (int i = 0; i < frames; ++i) {
            at += step;
            Input::set_pointer(kFinger, at, true);
            run_frame();
        }
        Input::set_pointer(kFinger, at, false);
        run_frame();
    });
}

} // namespace nm
