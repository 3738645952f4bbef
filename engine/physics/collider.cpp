/*
 * Connects colliders to the current PhysicsSystem as they are enabled and disabled, and lets each
 * shape describe its geometry through a ShapeDesc. The registrations at the end expose the shared
 * fields and each shape's own.
 */
#include "engine/physics/collider.h"

#include "engine/core/registry.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace nm {

// Null when there is no current system, so callers must check the result.
Rigidbody* Collider::attached_rigidbody() const {
    PhysicsSystem* system = PhysicsSystem::current();
    return system != nullptr ? system->attached_rigidbody(*this) : nullptr;
}

void Collider::on_enable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->add_collider(*this);
    }
}

void Collider::on_disable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->remove_collider(*this);
    }
}

// Each describe() writes only the kind and the fields that kind uses. The centre and trigger flag
// are not copied here, so they have to be read from the collider itself.
bool BoxCollider::describe(ShapeDesc& shape) const {
    shape.kind = ShapeKind::Box;
    shape.size = size;
    return true;
}

bool SphereCollider::describe(ShapeDesc& shape) const {
    shape.kind = ShapeKind::Sphere;
    shape.radius = radius;
    return true;
}

bool CapsuleCollider::describe(ShapeDesc& shape) const {
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius;
    shape.height = height;
    return true;
}

bool MeshCollider::describe(ShapeDesc& shape) const {
    shape.kind = ShapeKind::Mesh;
    shape.triangles = triangles;
    return true;
}

namespace {

// The base class's fields, as members of the registered class.
template <class T> void collider_fields(TypeBuilder<T>& t) {
    // A pointer to a base member has the base's type, so it is cast to a member of T for the
    // builder.
    t.field("center", static_cast<Vec3 T::*>(&Collider::center))
        .field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
}

} // namespace

NM_REGISTER(BoxCollider, [](auto& t) {
    // Registration here does not pick up base fields by itself, so each collider type makes this
    // call before adding its own.
    collider_fields(t);
    t.field("size", &BoxCollider::size);
});

NM_REGISTER(SphereCollider, [](auto& t) {
    collider_fields(t);
    t.field("radius", &SphereCollider::radius);
});

NM_REGISTER(CapsuleCollider, [](auto& t) {
    collider_fields(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
});

NM_REGISTER(MeshCollider, [](auto& t) {
    collider_fields(t);
    t.field("triangles", &MeshCollider::triangles);
});

} // namespace nm
