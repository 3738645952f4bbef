#pragma once
// The phone's vibrator, a desktop gamepad's rumble, or nothing: what the platform's motor does
// with a short pulse. Every pulse asked for is recorded as the platform event "haptic.vibrate",
// so QA scripts can count them where no motor turns (headless).

#include "engine/core/engine_context.h"

#include <functional>

namespace nm {

class Haptics {
public:
    // Strength in [0, 1], length in milliseconds; the platform's motor.
    using Motor = std::function<void(float strength, int milliseconds)>;

    explicit Haptics(Motor motor) : motor_(std::move(motor)) {}

    void vibrate(float strength, int milliseconds);

    // Through the current context's haptics; without one, nothing happens.
    static void pulse(float strength, int milliseconds, CallSite where = CallSite::here());

private:
    Motor motor_;
};

} // namespace nm
