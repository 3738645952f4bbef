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
        slider->minValue = kMin;
        slider->maxValue = kMax;
        slider->set_value(factor());
        shown_ = slider->value;
    }
}

// A slider the player moved stores its value; a store changed under the slider (the progress
// cleared on this screen) moves the slider, rather than the slider writing the old value back.
void LookSensitivity::update() {
    if (slider == nullptr) {
        return;
    }
    if (slider->value != shown_) {
        nm::Prefs::set_float(keys::LookSensitivity, slider->value);
    } else if (factor() != shown_) {
        slider->set_value(factor());
    }
    shown_ = slider->value;
}
