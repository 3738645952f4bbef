#pragma once
// Makes the colliders of its object and its children one moving body. A dynamic body is moved
// by the simulation and writes its pose to the transform after each step; a kinematic one
// follows its transform. The body's shape is its first collider (on its own object first).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_handle.h"

namespace nm {

class Rigidbody : public Component {
public:
    float mass = 1.0f; // read when the body enters the world
    bool isKinematic = false;
    bool useGravity = true;

    // Zero while the body has no collider in the world.
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    void set_kinematic(bool kinematic);
    // Pushes during the next physics step only; call it every step for a lasting force.
    void add_force(Vec3 force);
    // At the centre of mass.
    void add_impulse(Vec3 impulse);
    // An impulse at a world point: it also turns the body. Wakes a sleeping body.
    void add_force_at_position(Vec3 impulse, Vec3 world_point);
    bool is_sleeping() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsSystem;
    PhysicsHandle handle_;
};

} // namespace nm
