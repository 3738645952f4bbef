#pragma once
// The scenario commands that press on-screen elements with a finger: tap, hold, release, drag,
// and `finger down|move|up` for several fingers at once, by id.

#include "engine/qa/scenario.h"

#include <functional>

namespace nm {

// tap, hold, release and drag use touch pointer 0, the primary pointer (finger 0); `run_frame` runs
// one frame of the game.
void add_ui_commands(ScenarioRunner& runner, const std::function<void()>& run_frame);

} // namespace nm
