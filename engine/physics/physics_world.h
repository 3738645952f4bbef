#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace nm {

// Collision shapes, in the owning object's local space (Y up, metres).
enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f}; // box: full extents
    float radius = 0.5f; // sphere, capsule
    float height = 2.f;  // capsule: total height along local Y
    // Mesh: three vertices per triangle; only static and kinematic bodies may carry one.
    std::vector<glm::vec3> triangles;
    glm::vec3 scale{1.f}; // the object's scale, applied to size, radius, height, center, vertices
};

enum class BodyKind { Static, Kinematic, Dynamic };

struct BodyDesc {
    ShapeDesc shape;
    BodyKind kind = BodyKind::Static;
    bool trigger = false; // reports overlaps, never pushes or blocks
    float mass = 1.f;     // dynamic bodies only; must be above 0
    bool use_gravity = true;
    std::uint64_t user = 0;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

inline constexpr glm::vec3 kDefaultGravity{0.f, -9.81f, 0.f};

// Contacts a world keeps room for up front; more are taken from the heap as they come.
inline constexpr int kContactPoolSize = 256;

using BodyId = std::uint32_t; // 0 = none
using ControllerId = std::uint32_t;

// Produced by step(). For TriggerEnter, `a` is the trigger (either one when both are) and `b`
// what entered it. For CollisionEnter, `normal` points from b towards a and
// `relative_velocity` is a's velocity minus b's at the contact point, just before the step.
struct ContactEvent {
    enum Kind { TriggerEnter, CollisionEnter } kind;
    std::uint64_t a, b;
    glm::vec3 point, normal;
    glm::vec3 relative_velocity;
};

struct CastHit {
    bool hit = false;
    glm::vec3 point{0.f}, normal{0.f};
    float distance = 0;
    std::uint64_t user = 0;
};

// What a character controller's move touched; scripts test `flags & CollisionFlags::Below`.
struct CollisionFlags {
    enum : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
};

struct ControllerDesc {
    float radius = 0.5f, height = 2.f;
    glm::vec3 center{0.f, 1.f, 0.f}; // capsule centre relative to the position
    float skin_width = 0.08f;        // ground within this distance below counts as touched
    float step_offset = 0.3f;        // highest ledge it walks onto
    float slope_limit = 45.f;        // degrees; steeper surfaces act as walls
    std::uint64_t user = 0;
    glm::vec3 position{0.f};
};

// One collider touched during a move. `body` is 0 when the collider is another controller.
struct ControllerHit {
    std::uint64_t user;
    BodyId body;
    glm::vec3 point, normal, move_direction;
    float move_length;
};

// The game's physics: rigid bodies, triggers, casts and capsule character controllers, addressed
// by handles. Handles of removed objects must not be used again (calls with them throw
// std::out_of_range); removing an unknown handle does nothing.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Throws std::invalid_argument for a dynamic mesh, an empty or ragged triangle list, or a
    // dynamic body without positive mass.
    BodyId add_body(const BodyDesc& desc);
    void remove_body(BodyId id);
    // A disabled body leaves the world; enabling it again reports its overlaps anew.
    void set_body_enabled(BodyId id, bool enabled);
    // Teleport. Kinematic bodies are moved this way every step; the move gives them a velocity.
    void set_pose(BodyId id, glm::vec3 position, glm::quat rotation);
    glm::vec3 position(BodyId id) const;
    glm::quat rotation(BodyId id) const;
    BodyKind kind(BodyId id) const;
    glm::vec3 velocity(BodyId id) const;
    void set_velocity(BodyId id, glm::vec3 velocity); // dynamic bodies only
    // Switches a body between kinematic and dynamic; static bodies stay static.
    void set_kinematic(BodyId id, bool kinematic);
    bool is_kinematic(BodyId id) const;
    bool is_sleeping(BodyId id) const;
    // Applies the force during the next step only; call it every step for a lasting force.
    void add_force(BodyId id, glm::vec3 force);
    // Wakes the body if it sleeps.
    void add_impulse_at(BodyId id, glm::vec3 impulse, glm::vec3 world_point);

    void set_use_gravity(BodyId id, bool on); // dynamic bodies only

    void set_gravity(glm::vec3 gravity); // kDefaultGravity at first
    glm::vec3 gravity() const;

    // One fixed step (the engine calls it with 0.02 s), then the events of that step.
    void step(float dt);
    const std::vector<ContactEvent>& events() const;

    // First solid hit of a sphere moved from origin along direction; triggers and colliders
    // whose user is ignore_user (when nonzero) are passed through.
    CastHit sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction, float distance,
                        std::uint64_t ignore_user = 0) const;

    ControllerId add_controller(const ControllerDesc& desc);
    void remove_controller(ControllerId id);
    void set_controller_enabled(ControllerId id, bool enabled);
    void set_controller_position(ControllerId id, glm::vec3 position); // teleport
    glm::vec3 controller_position(ControllerId id) const;
    void set_controller_shape(ControllerId id, float radius, float height, glm::vec3 center);
    void set_controller_limits(ControllerId id, float skin_width, float step_offset,
                               float slope_limit);
    // Collide-and-slide by `motion`; steps onto ledges up to step_offset, treats slopes steeper
    // than slope_limit as walls. Returns CollisionFlags; `hits` receives each collider touched
    // (once per move). `dt` is the time the move stands for, used for controller_velocity().
    // A disabled controller does not move.
    unsigned move(ControllerId id, glm::vec3 motion, std::vector<ControllerHit>* hits = nullptr,
                  float dt = 0.02f);
    bool is_grounded(ControllerId id) const; // touched below in the last move
    glm::vec3 controller_velocity(ControllerId id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nm
