/*
 * Puts simple bodies into a caller's PhysicsWorld. The floor and ramp helpers work out a centre
 * and size and go through add_box, which, like add_sphere, fills a BodyDesc and returns the id
 * from add_body.
 */
#pragma once

#include "engine/physics/physics_world.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace nm::test {

constexpr float kStep = 0.02f;

// Position is the centre and size the full edge lengths, not half extents. The default rotation is
// the identity, as glm::quat takes w first.
inline BodyId add_box(PhysicsWorld& world, glm::vec3 position, glm::vec3 size,
                      std::uint64_t user = 0, BodyKind kind = BodyKind::Static,
                      glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f), bool trigger = false) {
    BodyDesc desc;
    desc.shape.kind = ShapeKind::Box;
    desc.shape.size = size;
    desc.kind = kind;
    desc.trigger = trigger;
    desc.user = user;
    desc.position = position;
    desc.rotation = rotation;
    return world.add_body(desc);
}

inline BodyId add_sphere(PhysicsWorld& world, glm::vec3 position, float radius,
                         std::uint64_t user = 0, BodyKind kind = BodyKind::Static,
                         bool trigger = false) {
    BodyDesc desc;
    desc.shape.kind = ShapeKind::Sphere;
    desc.shape.radius = radius;
    desc.kind = kind;
    desc.trigger = trigger;
    desc.user = user;
    desc.position = position;
    return world.add_body(desc);
}

// A floor whose top is y = 0, spanning x and z in [min_x, max_x] x [-20, 20].
inline BodyId add_floor(PhysicsWorld& world, std::uint64_t user = 1, float min_x = -20.f,
                        float max_x = 20.f) {
    // Half the 1-unit thickness below zero puts the top at y = 0; x from 0 to 10 gives centre 5,
    // width 10.
    return add_box(world, {0.5f * (min_x + max_x), -0.5f, 0.f}, {max_x - min_x, 1.f, 40.f}, user);
}

// A ramp rising towards +x at `degrees`, its low edge along z at (low_x, 0).
inline BodyId add_ramp(PhysicsWorld& world, float degrees, float low_x, std::uint64_t user) {
    const float a = glm::radians(degrees);
    const glm::vec3 along(std::cos(a), std::sin(a), 0.f);
    const glm::vec3 normal(-std::sin(a), std::cos(a), 0.f);
    // From the low edge, half the length up the slope, then half the thickness down into the box,
    // so the edge lies on the top face. At 30 degrees that face ends at (low_x + 8.66, 5).
    const glm::vec3 center = glm::vec3(low_x, 0.f, 0.f) + along * 5.f - normal * 0.5f;
    return add_box(world, center, {10.f, 1.f, 10.f}, user, BodyKind::Static,
                   glm::angleAxis(a, glm::vec3(0.f, 0.f, 1.f)));
}

} // namespace nm::test
