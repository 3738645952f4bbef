#pragma once
// Puts the scene's colliders, bodies and controllers into one PhysicsWorld and keeps the two in
// step: it follows transforms moved by scripts before each physics step, writes dynamic bodies
// back after it, and then calls the trigger and collision hooks. The program creates one and
// adds it to the Runtime; it joins the current engine context, where components find it.

#include "engine/core/engine_context.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics_world.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace nm {

class CharacterController;
class Collider;
class Object;
class Rigidbody;
class Transform;
struct RaycastHit;

class PhysicsSystem : public Subsystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The current context's system, or null when the program runs without physics.
    static PhysicsSystem* current(CallSite where = CallSite::here());

    PhysicsWorld& world() { return *world_; }
    const PhysicsWorld& world() const { return *world_; }

    void physics_step(float dt) override;
    // Everything leaves the world; the gravity setting stays.
    void scene_unloaded() override;

    // Called by the components as they are enabled and disabled.
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_rigidbody(Rigidbody& rb);
    void remove_rigidbody(Rigidbody& rb);
    void add_controller(CharacterController& cc);
    void remove_controller(CharacterController& cc);

    // The body a Rigidbody drives, built now if it is due; 0 when it has no collider.
    BodyId body_of(const Rigidbody& rb);
    // Takes the Rigidbody's isKinematic and useGravity now rather than before the next step.
    void apply_settings(const Rigidbody& rb);
    Rigidbody* attached_rigidbody(const Collider& c) const;
    unsigned move(CharacterController& cc, Vec3 motion);
    bool is_grounded(const CharacterController& cc) const;
    Vec3 velocity(const CharacterController& cc) const;
    bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance,
                     const Collider* ignore = nullptr);

private:
    struct ColliderEntry {
        Collider* collider = nullptr;
        BodyId body = 0;
        bool failed = false;  // the shape was refused; retried when re-enabled
        bool moved = false;   // a static collider that scripts have moved
        bool primary = false; // it is its owner's body
        Rigidbody* owner = nullptr;
        bool kinematic = false, gravity = true; // the owner's settings in the world
        std::uint64_t version = 0;              // of the transform the body follows
        Vec3 scale{1.0f};
    };
    struct RigidbodyEntry {
        Rigidbody* rigidbody = nullptr;
        std::uint64_t primary = 0; // the collider that is its body
    };
    struct ControllerEntry {
        CharacterController* controller = nullptr;
        ControllerId id = 0;
        std::uint64_t version = 0;
        ControllerDesc desc; // as last given to the world
    };
    // One side of a contact, looked up again before every call since hooks change the scene.
    struct Party {
        Collider* collider;
        Object* object;
        Rigidbody* rigidbody;
    };

    bool party(std::uint64_t user, Party& out) const;
    template <class Fn> void deliver(const Party& to, Fn&& fn);
    template <class Fn> void deliver_to(Object& o, Fn&& fn);
    Rigidbody* find_owner(const Object& o) const;
    const Transform& pose_source(const ColliderEntry& e) const;
    void build(std::uint64_t handle, ColliderEntry& e);
    void build_pending();
    void invalidate(ColliderEntry& e);
    void invalidate_owned_by(const Rigidbody& rb);
    void sync_settings(ColliderEntry& e);
    void follow_transforms();
    void follow_controller(ControllerEntry& e);
    void write_back();
    void dispatch_events();

    ContextSlot<PhysicsSystem> joined_{*this, &EngineContext::physics};
    std::unique_ptr<PhysicsWorld> world_;
    std::unordered_map<std::uint64_t, ColliderEntry> colliders_;
    std::unordered_map<std::uint64_t, RigidbodyEntry> rigidbodies_;
    std::unordered_map<std::uint64_t, ControllerEntry> controllers_;
    std::uint64_t next_handle_ = 1; // never reused, so stale handles find nothing
    std::uint64_t generation_ = 0;  // grows when the scene goes
    bool pending_ = false;          // some collider waits to be built
};

} // namespace nm
