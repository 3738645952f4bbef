/*
 * Moves its object while two flags are both set: a pointer press sets ismove and the button's
 * handler sets isrun, in either order. Lifting the pointer clears both, so each walk needs a new
 * press.
 */
#include "game/maze/lastromrot.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

NM_REGISTER(lastromrot, [](auto& t) { t.handler("MoveForward1", &lastromrot::MoveForward1); });

void lastromrot::MoveForward1() {
    isrun = true;
}

void lastromrot::update() {
    if (nm::Ui::primary_pointer_went_down()) {
        ismove = true;
    }
    if (nm::Ui::primary_pointer_went_up()) {
        ismove = isrun = false;
    } else if (ismove && isrun) {
        transform().translate({0.0f, 0.0f, kSpeed * nm::Time::delta_time()}, nm::Space::Self);
    }
}
