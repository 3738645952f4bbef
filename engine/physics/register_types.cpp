/*
 * Adds the physics component types to a registry under one key, so a repeat call adds nothing once
 * first_time reports that key as seen.
 */
#include "engine/physics/register_types.h"

#include "engine/core/registry.h"

namespace nm {

void register_physics_types(Registry& registry) {
    if (!registry.first_time("engine/physics")) {
        return;
    }
    NM_ADD_TYPE(registry, CharacterController);
    NM_ADD_TYPE(registry, BoxCollider);
    NM_ADD_TYPE(registry, SphereCollider);
    NM_ADD_TYPE(registry, CapsuleCollider);
    NM_ADD_TYPE(registry, MeshCollider);
    NM_ADD_TYPE(registry, Rigidbody);
}

} // namespace nm
