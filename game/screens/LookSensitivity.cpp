/*
 * Passes one factor between the preferences and a slider: start puts the stored factor on the
 * slider, and update writes the slider's value back once the two differ.
 */
#include "game/screens/LookSensitivity.h"

#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

#include <algorithm>

NM_REGISTER(LookSensitivity, [](auto& t) { t.field("slider", &LookSensitivity::slider); });

float LookSensitivity::factor() {
    const float stored = nm::Prefs::get_float(keys::LookSensitivity);
    // A missing key reads 0: the default speed, not a frozen view.
    return stored > 0.0f ? std::clamp(stored, kMin, kMax) : kDefault;
}

void LookSensitivity::start() {
    if (slider != nullptr) {
        // The limits go in first, so the slider already has its range when the value arrives.
        slider->minValue = kMin;
        slider->maxValue = kMax;
        slider->set_value(factor());
    }
}

void LookSensitivity::update() {
    // Comparing first spares a write on frames where the slider still matches the stored factor.
    if (slider != nullptr && slider->value != factor()) {
        nm::Prefs::set_float(keys::LookSensitivity, slider->value);
    }
}
