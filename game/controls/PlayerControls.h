#pragma once
// A plain first-person walker on the character controller: the pointer axes look, the stick
// axes walk, "Jump" jumps, and the script keeps its own gravity.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace nm {
class CharacterController;
class Transform;
} // namespace nm

class PlayerControls : public nm::Behaviour {
public:
    float speed = 6.0f;
    float jumpSpeed = 8.0f;
    float rotateSpeed = 0.8f; // degrees per unit of pointer axis
    float gravity = 20.0f;
    nm::Vec3 moveDirection{0.0f}; // world space; y carries over between frames
    // Both taken when the script starts: the own object's controller and the first camera
    // among its children.
    nm::CharacterController* controller = nullptr;
    nm::Transform* playerCamera = nullptr;

private:
    void start() override;
    void update() override;
    void look();
    void walk();
};
