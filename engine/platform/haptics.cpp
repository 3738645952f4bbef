/*
 * Static pulses go to the current context's instance, which records each request before checking
 * whether the motor can run.
 */
#include "engine/platform/haptics.h"

#include "engine/core/log.h"

#include <algorithm>

namespace nm {

void Haptics::vibrate(float strength, int milliseconds) {
    Events::record("haptic.vibrate");
    // Calling an empty std::function would throw; a length of 0 stops here, already recorded.
    if (motor_ && milliseconds > 0) {
        motor_(std::clamp(strength, 0.0f, 1.0f), milliseconds);
    }
}

void Haptics::pulse(float strength, int milliseconds, CallSite where) {
    if (Haptics* haptics = EngineContext::require(where).haptics) {
        haptics->vibrate(strength, milliseconds);
    }
}

} // namespace nm
