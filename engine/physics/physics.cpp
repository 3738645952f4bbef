/*
 * Forwards scene queries and gravity settings to the current PhysicsSystem, and without one a cast
 * reports no hit, gravity reads as kDefaultGravity and setting it does nothing.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace nm {

bool Physics::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                          float max_distance, const Collider* ignore) {
    PhysicsSystem* system = PhysicsSystem::current();
    // When this returns false, hit still holds whatever the caller had in it.
    return system != nullptr &&
           system->sphere_cast(origin, radius, direction, hit, max_distance, ignore);
}

Vec3 Physics::gravity() {
    const PhysicsSystem* system = PhysicsSystem::current();
    return system != nullptr ? system->world().gravity() : kDefaultGravity;
}

void Physics::set_gravity(Vec3 gravity) {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->world().set_gravity(gravity);
    }
}

} // namespace nm
