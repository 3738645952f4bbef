#pragma once
// The game playing a script by itself, as a demo, until a person takes over: the host's frame
// throws TakenOver once someone presses a key, a mouse button, a pad button or the screen, and
// the bot then lets go of every input it holds.

#include "engine/qa/scenario.h"

#include <exception>
#include <vector>

namespace nm {

class TakenOver : public std::exception {
public:
    const char* what() const noexcept override { return "a person took over"; }
};

enum class AutoplayEnd { Finished, TakenOver, Stuck };

// Runs the script to its end, to a take-over, or to a command that cannot act (a demo meets a
// state it was not written for: it stops there); every scripted input is let go after it.
AutoplayEnd autoplay(ScenarioRunner& runner, const std::vector<ScenarioCommand>& commands);

} // namespace nm
