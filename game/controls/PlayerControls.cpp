#include "game/controls/PlayerControls.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"

#include <algorithm>

NM_REGISTER(PlayerControls, [](auto& t) {
    t.field("speed", &PlayerControls::speed);
    t.field("jumpSpeed", &PlayerControls::jumpSpeed);
    t.field("rotateSpeed", &PlayerControls::rotateSpeed);
    t.field("gravity", &PlayerControls::gravity);
    t.field("moveDirection", &PlayerControls::moveDirection);
});

namespace {

// A pure pitch reads back with a yaw of 0 up to rounding; past the vertical it reads 180.
constexpr float kYawTolerance = 0.01f; // degrees

bool yawed(float degrees) {
    return std::min(degrees, 360.0f - degrees) > kYawTolerance;
}

} // namespace

void PlayerControls::start() {
    controller = object().get_component<nm::CharacterController>();
    // By the registered name, so that the game needs no link to the renderer.
    nm::Component* camera = object().get_component_in_children("Camera");
    playerCamera = camera != nullptr ? &camera->object().transform() : nullptr;
}

void PlayerControls::update() {
    look();
    walk();
}

void PlayerControls::look() {
    transform().rotate(nm::kUp, nm::Input::get_axis("Mouse X") * rotateSpeed);
    if (playerCamera == nullptr) {
        return;
    }
    const float pitch = nm::Input::get_axis("Mouse Y") * rotateSpeed;
    playerCamera->rotate(nm::kRight, -pitch);
    // Pitched over the top: take this frame's pitch back.
    if (yawed(playerCamera->local_euler_angles().y)) {
        playerCamera->rotate(nm::kRight, pitch);
    }
}

void PlayerControls::walk() {
    if (controller == nullptr) {
        return;
    }
    const nm::Vec3 local(nm::Input::get_axis("Horizontal") * speed, moveDirection.y,
                         nm::Input::get_axis("Vertical") * speed);
    moveDirection = transform().transform_direction(local);
    if (controller->is_grounded()) {
        moveDirection.y = nm::Input::get_button("Jump") ? jumpSpeed : 0.0f;
    }
    const float dt = nm::Time::delta_time();
    moveDirection.y -= gravity * dt;
    controller->move(moveDirection * dt);
}
