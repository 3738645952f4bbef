/*
 * Takes the object's rigid body at the start and pushes it by the stick axes on each physics step.
 */
#include "game/controls/move.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

NM_REGISTER(move, [](auto& t) { t.field("speed", &move::speed); });

void move::start() {
    rb = object().get_component<nm::Rigidbody>();
}

void move::fixed_update() {
    if (rb == nullptr) {
        return;
    }
    const nm::Vec3 stick(nm::Input::get_axis("Horizontal"), 0.0f, nm::Input::get_axis("Vertical"));
    // Half a stick to the right gives -0.5 * 3600 = -1800 along x.
    rb->add_force(-stick * static_cast<float>(speed));
}
