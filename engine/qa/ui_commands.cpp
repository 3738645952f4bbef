#include "engine/qa/ui_commands.h"

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/element.h"

#include <string>

namespace nm {

namespace {

constexpr int kFinger = kPrimaryPointer;

// The centre of the named object's element, where the finger goes down.
Vec2 element_centre(const ScenarioCommand& c) {
    const std::string& name = c.words[1];
    Object* o = scenario_object(name);
    if (o == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": no object named \"" + name + "\"");
    }
    const auto* e = o->get_component<UiElement>();
    if (e == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": \"" + name + "\" is not an interface element");
    }
    return e->screen_rect().center();
}

Vec2 finger_position() {
    const Pointer* p = Input::pointer(kFinger);
    return p != nullptr ? p->position : Vec2(0.0f);
}

} // namespace

void add_ui_commands(ScenarioRunner& runner, std::function<void()> run_frame) {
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
        const Vec2 step(float(c.number(2)), float(c.number(3)));
        const int frames = c.integer(4);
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
