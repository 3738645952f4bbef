#include "game/controls/FloatingPlayer2DController.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

NM_REGISTER(FloatingPlayer2DController,
            [](auto& t) { t.field("moveVec", &FloatingPlayer2DController::moveVec); });

void FloatingPlayer2DController::update() {
    moveVec = nm::Vec3(nm::Input::get_axis("Horizontal"), 0.0f, nm::Input::get_axis("Vertical"));
    // Measured from world forward, not from the current facing: a stick straight ahead never
    // turns the object, whichever way it faces.
    if (nm::angle(nm::kForward, moveVec) > kTurnThreshold) {
        const nm::Vec3 facing = nm::rotate_towards(transform().forward(), moveVec, kMaxTurn, 0.0f);
        transform().set_rotation(nm::look_rotation(facing));
    }
    // Per frame, not per second: the slide runs faster at a higher frame rate.
    transform().set_position(transform().position() + moveVec / kStepDivisor);
}
