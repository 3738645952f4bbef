#pragma once
// Collision shapes on scene objects. A collider moves with the Rigidbody on its object or a
// parent; without one it is static, and a static collider that scripts move is followed as a
// kinematic one from its first move on.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_handle.h"

#include <vector>

namespace nm {

class Object;
class Rigidbody;
struct ShapeDesc;

class Collider : public Component {
public:
    Vec3 center{0.0f}; // in the object's local space, scaled with it
    bool isTrigger = false;

    // The Rigidbody whose body this collider is part of, or null when it is static.
    Rigidbody* attached_rigidbody() const;

    // Fills the unscaled shape; false for colliders that are not bodies (controllers).
    virtual bool describe(ShapeDesc& shape) const = 0;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsSystem;
    PhysicsHandle handle_;
};

// Size and centre are read when the collider enters the world; the lossy scale is followed.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    bool describe(ShapeDesc& shape) const override;
};

// The radius is scaled by the largest scale component.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    bool describe(ShapeDesc& shape) const override;
};

// Upright along the object's Y; height is the total, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    bool describe(ShapeDesc& shape) const override;
};

// Three vertices per triangle, in local space. Static or kinematic only.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> triangles;
    bool describe(ShapeDesc& shape) const override;
};

// A new solid contact, as one of the two objects sees it: `object`, `collider` and `rigidbody`
// are the other side's; `normal` points from the other side towards the receiver, and
// `relative_velocity` is the other side's velocity minus the receiver's at the contact.
struct Collision {
    Object* object = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0.0f}, normal{0.0f}, relative_velocity{0.0f};
};

} // namespace nm
