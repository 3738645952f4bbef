#include "engine/qa/autoplay.h"

#include "engine/input/input.h"

#include <iostream>

namespace nm {

namespace {

// Lifts every finger that is down and centres the stick's axes.
void let_go_of_inputs() {
    // A copy: lifting a finger changes the list.
    const std::vector<Pointer> pointers = Input::pointers();
    for (const Pointer& p : pointers) {
        if (p.held) {
            Input::set_pointer(p.id, p.position, false);
        }
    }
    Input::set_axis("Horizontal", 0.0f);
    Input::set_axis("Vertical", 0.0f);
}

} // namespace

AutoplayEnd autoplay(ScenarioRunner& runner, const std::vector<ScenarioCommand>& commands) {
    AutoplayEnd end = AutoplayEnd::Finished;
    try {
        runner.run(commands);
    } catch (const TakenOver&) {
        end = AutoplayEnd::TakenOver;
    } catch (const ScriptError& e) {
        runner.out() << "autoplay stopped: " << e.what() << std::endl;
        end = AutoplayEnd::Stuck;
    }
    let_go_of_inputs();
    return end;
}

} // namespace nm
