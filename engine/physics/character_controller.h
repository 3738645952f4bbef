#pragma once
// A capsule that scripts walk with move(): it slides along walls, steps onto low ledges and
// stays on walkable ground, but is never pushed by the simulation. It is a collider, so
// triggers and falling bodies meet it. Gravity is the script's job.

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace nm {

class CharacterController;

// One collider touched during a move, for the controller object's behaviours.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr; // the touched collider's body, null when static
    Vec3 point{0.0f}, normal{0.0f}, move_direction{0.0f};
    float move_length = 0.0f;
};

class CharacterController : public Collider {
public:
    CharacterController() { center = Vec3(0.0f, 1.0f, 0.0f); }

    float radius = 0.5f;
    float height = 2.0f;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; // degrees

    // Collide-and-slide by `motion` (metres, world space) and move the transform there. Returns
    // CollisionFlags; calls on_controller_collider_hit on this object's behaviours for each
    // collider touched. A disabled controller does not move.
    unsigned move(Vec3 motion);
    bool is_grounded() const;
    // Of the last move, over the frame or fixed step it was made in.
    Vec3 velocity() const;

    bool describe(ShapeDesc& shape) const override;
    void on_enable() override;
    void on_disable() override;
};

} // namespace nm
