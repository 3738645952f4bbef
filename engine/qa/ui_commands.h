#pragma once
// The scenario commands that press on-screen elements with a finger: tap, hold, release, drag.

#include "engine/qa/scenario.h"

#include <functional>

namespace nm {

// The finger is touch pointer 0, the primary pointer; `run_frame` runs one frame of the game.
void add_ui_commands(ScenarioRunner& runner, std::function<void()> run_frame);

} // namespace nm
