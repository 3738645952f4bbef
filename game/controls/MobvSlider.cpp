/*
 * Sums the slider's offset from its centre into a lasting rate and turns the object by that rate
 * every frame.
 */
#include "game/controls/MobvSlider.h"

#include "engine/core/registry.h"
#include "engine/ui/slider.h"

NM_REGISTER(MobvSlider, [](auto& t) {
    t.field("slVV", &MobvSlider::slVV);
    t.field("slRotate", &MobvSlider::slRotate);
});

void MobvSlider::update() {
    if (slRotate != nullptr) {
        if (slRotate->let_go()) {
            slRotate->value = kCentre;
        } else if (slRotate->value != kCentre) {
            // At 0.7 a frame adds -0.2, which is -1 degree a frame from then on.
            slVV += kCentre - slRotate->value;
        }
    }
    transform().rotate(nm::kUp, slVV * kDegreesPerUnit);
}
