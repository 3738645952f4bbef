#pragma once
// Scene queries and world settings for scripts, on the running physics system.

#include "engine/core/math.h"

namespace nm {

class Collider;

struct RaycastHit {
    Vec3 point{0.0f}, normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

struct Physics {
    // First solid (not trigger) collider met by a sphere moved from origin along direction;
    // `ignore` (the caster's own collider or controller) is passed through.
    static bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                            float max_distance, const Collider* ignore = nullptr);
    static Vec3 gravity();
    static void set_gravity(Vec3 gravity);
};

} // namespace nm
