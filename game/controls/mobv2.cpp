/*
 * Turns the object by the stored rate, then updates that rate from the slider for the next frame.
 */
#include "game/controls/mobv2.h"

#include "engine/core/registry.h"
#include "engine/ui/slider.h"
#include "game/controls/MobvSlider.h"

NM_REGISTER(mobv2, [](auto& t) {
    t.field("slVV", &mobv2::slVV);
    t.field("slRotate", &mobv2::slRotate);
});

void mobv2::update() {
    transform().rotate(nm::kUp, slVV * MobvSlider::kDegreesPerUnit);
    if (slRotate == nullptr) {
        return;
    }
    // Recentring first makes the offset below 0 on release, so the rate holds.
    if (slRotate->let_go()) {
        slRotate->value = MobvSlider::kCentre;
    }
    slVV -= MobvSlider::kCentre - slRotate->value;
}
