/*
 * Turns its object by y degrees on each update, while the button handlers choose whether y rises
 * or falls. Lifting the pointer clears the flags but leaves y alone.
 */
#include "game/maze/lastroomrotate.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui.h"

NM_REGISTER(lastroomrotate, [](auto& t) {
    t.field("y", &lastroomrotate::y)
        .handler("rightrotate", &lastroomrotate::rightrotate)
        .handler("leftrotate", &lastroomrotate::leftrotate);
});

void lastroomrotate::rightrotate() {
    isrightrotate = true;
}

void lastroomrotate::leftrotate() {
    isleftrotate = true;
}

void lastroomrotate::update() {
    if (nm::Ui::primary_pointer_went_down()) {
        ismove = true;
    }
    if (nm::Ui::primary_pointer_went_up()) {
        ismove = isrightrotate = isleftrotate = false;
    } else if (ismove) {
        if (isrightrotate) {
            // The rate itself grows while held: ten frames take y from 0 to 20 degrees per frame.
            y += kRateStep;
        } else if (isleftrotate) {
            y -= kRateStep;
        }
    }
    transform().rotate({0.0f, static_cast<float>(y), 0.0f}, nm::Space::Self);
}
