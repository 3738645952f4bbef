#include "game/controls/MobvSlider.h"

#include "engine/core/registry.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui.h"

NM_REGISTER(MobvSlider, [](auto& t) {
    t.field("slVV", &MobvSlider::slVV);
    t.field("slRotate", &MobvSlider::slRotate);
});

void MobvSlider::update() {
    if (slRotate != nullptr) {
        if (nm::Ui::primary_pointer_went_up()) {
            slRotate->value = kCentre;
        } else if (slRotate->value != kCentre) {
            slVV += kCentre - slRotate->value;
        }
    }
    transform().rotate(nm::kUp, slVV * kDegreesPerUnit);
}
