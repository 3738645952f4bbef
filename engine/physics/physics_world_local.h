#pragma once
// What the physics world's two halves share: the bodies and contacts (physics_world.cpp) and the
// character's collide-and-slide mover (character_mover.cpp). Internal to engine/physics: Bullet's
// types appear here and nowhere outside the folder.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nm {
namespace physics_local {

// Broadphase groups. Pairs that can never matter (static against static or kinematic, kinematic
// against kinematic, controllers against static bodies, which they sweep themselves) are dropped
// before the narrowphase; kGroupQuery lets casts see solids and never triggers. A kinematic body
// that a script drives into a controller reports the contact, as a creature walking into the
// player does.
constexpr int kGroupStatic = 1 << 0;
constexpr int kGroupKinematic = 1 << 1;
constexpr int kGroupDynamic = 1 << 2;
constexpr int kGroupController = 1 << 3;
constexpr int kGroupStaticTrigger = 1 << 4;
constexpr int kGroupMovingTrigger = 1 << 5;
constexpr int kGroupQuery = 1 << 6;
constexpr int kSolids = kGroupStatic | kGroupKinematic | kGroupDynamic | kGroupController;
constexpr int kTriggers = kGroupStaticTrigger | kGroupMovingTrigger;

struct Filter {
    int group;
    int mask;
};

constexpr Filter kControllerFilter{kGroupController,
                                   kGroupKinematic | kGroupDynamic | kTriggers | kGroupQuery};

inline Filter filter_for(BodyKind kind, bool trigger) {
    if (trigger) {
        if (kind == BodyKind::Static) {
            return {kGroupStaticTrigger,
                    kGroupKinematic | kGroupDynamic | kGroupController | kGroupMovingTrigger};
        }
        return {kGroupMovingTrigger, kSolids | kTriggers};
    }
    switch (kind) {
    case BodyKind::Static:
        return {kGroupStatic, kGroupDynamic | kGroupMovingTrigger | kGroupQuery};
    case BodyKind::Kinematic:
        return {kGroupKinematic, kGroupDynamic | kGroupController | kTriggers | kGroupQuery};
    case BodyKind::Dynamic:
        break;
    }
    return {kGroupDynamic, kSolids | kTriggers | kGroupQuery};
}

inline btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(glm::quat q) {
    const glm::quat n = glm::normalize(q); // zero length gives identity
    return {n.x, n.y, n.z, n.w};
}
inline glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline std::unique_ptr<btCollisionShape> make_capsule(float radius, float height) {
    return std::make_unique<btCapsuleShape>(radius, std::max(height - 2.f * radius, 0.f));
}

// Everything Bullet knows about one body or controller.
struct Object {
    std::uint32_t id = 0;
    bool is_controller = false;
    std::uint64_t user = 0;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    bool enabled = true;
    float mass = 0.f;
    bool use_gravity = true;
    std::unique_ptr<btTriangleMesh> mesh;
    std::vector<std::unique_ptr<btCollisionShape>> shapes; // the root shape last
    std::unique_ptr<btRigidBody> body;
    // Velocities at the start of the step, for the relative velocity of new contacts.
    btVector3 pre_linear{0.f, 0.f, 0.f};
    btVector3 pre_angular{0.f, 0.f, 0.f};

    btCollisionShape* root() const { return shapes.back().get(); }
};

// A capsule moved by collide-and-slide; its body stands in the world so that dynamic bodies and
// triggers meet it.
struct Controller : Object {
    ControllerDesc desc;
    unsigned flags = CollisionFlags::None;
    glm::vec3 velocity{0.f};
};

// Closest solid along a sweep, passing through one object and one user.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                  std::uint64_t ignore_user)
        : ClosestConvexResultCallback(from, to), self_(self), ignore_user_(ignore_user) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kSolids;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self_) {
            return false;
        }
        return ignore_user_ == 0 ||
               static_cast<const Object*>(object->getUserPointer())->user != ignore_user_;
    }

private:
    const btCollisionObject* self_;
    std::uint64_t ignore_user_;
};

struct Sweep {
    bool hit = false;
    float fraction = 1.f;
    btVector3 point{0.f, 0.f, 0.f};
    btVector3 normal{0.f, 1.f, 0.f};
    const btCollisionObject* object = nullptr;
};

// Colliders touched during one move, each reported once.
struct MoveLog {
    std::vector<ControllerHit>* hits;
    glm::vec3 direction;
    float length;
    std::vector<const btCollisionObject*> seen;
};

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, 3.6 MB whose
// every page is touched up front. A scene has a few dozen moving bodies, and past its pool
// Bullet takes what it needs from the heap.
inline btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return info;
}

} // namespace physics_local

struct PhysicsWorld::Impl {
    using Object = physics_local::Object;
    using Controller = physics_local::Controller;
    using Sweep = physics_local::Sweep;
    using MoveLog = physics_local::MoveLog;

    btDefaultCollisionConfiguration config{physics_local::pool_sizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    glm::vec3 gravity = kDefaultGravity;
    std::unordered_map<BodyId, std::unique_ptr<Object>> bodies;
    std::unordered_map<ControllerId, std::unique_ptr<Controller>> controllers;
    std::uint32_t next_id = 1; // bodies and controllers share it, so pair keys stay unique
    std::vector<ContactEvent> events;
    std::unordered_set<std::uint64_t> touching, touching_next;

    Impl() {
        world.setGravity(physics_local::to_bt(gravity));
        // Static bodies keep their bounds; set_pose refreshes them when they are moved.
        world.setForceUpdateAllAabbs(false);
        world.setInternalTickCallback(&Impl::save_velocities, this, true);
    }

    ~Impl() {
        for (auto& [id, object] : bodies) {
            leave(*object);
        }
        for (auto& [id, controller] : controllers) {
            leave(*controller);
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static void save_velocities(btDynamicsWorld* dynamics, btScalar) {
        auto* discrete = static_cast<btDiscreteDynamicsWorld*>(dynamics);
        const auto& moving = discrete->getNonStaticRigidBodies();
        for (int i = 0; i < moving.size(); ++i) {
            auto* object = static_cast<Object*>(moving[i]->getUserPointer());
            object->pre_linear = moving[i]->getLinearVelocity();
            object->pre_angular = moving[i]->getAngularVelocity();
        }
    }

    Object& body(BodyId id) const {
        const auto it = bodies.find(id);
        if (it == bodies.end()) {
            throw std::out_of_range("unknown physics body " + std::to_string(id));
        }
        return *it->second;
    }

    Controller& controller(ControllerId id) const {
        const auto it = controllers.find(id);
        if (it == controllers.end()) {
            throw std::out_of_range("unknown character controller " + std::to_string(id));
        }
        return *it->second;
    }

    void enter(Object& object) {
        const physics_local::Filter filter =
            object.is_controller ? physics_local::kControllerFilter
                                 : physics_local::filter_for(object.kind, object.trigger);
        world.addRigidBody(object.body.get(), filter.group, filter.mask);
        // Adding a body gives it the world's gravity; a body without gravity keeps none.
        object.body->setGravity(physics_local::to_bt(gravity_for(object)));
    }

    void leave(Object& object) { world.removeRigidBody(object.body.get()); }

    // Into or out of the world; contacts start over when it comes back.
    void set_enabled(Object& object, bool enabled) {
        if (object.enabled == enabled) {
            return;
        }
        object.enabled = enabled;
        if (enabled) {
            enter(object);
        } else {
            leave(object);
            forget_contacts(object.id);
        }
    }

    // A body or a controller gone for good; an unknown id is already gone.
    template <class Objects> void erase(Objects& objects, std::uint32_t id) {
        const auto it = objects.find(id);
        if (it == objects.end()) {
            return;
        }
        if (it->second->enabled) {
            leave(*it->second);
        }
        forget_contacts(id);
        objects.erase(it);
    }

    void refresh_bounds(Object& object) {
        if (object.enabled) {
            world.updateSingleAabb(object.body.get());
        }
    }

    // Pairs of an object that left the world must start over when it comes back.
    void forget_contacts(std::uint32_t id) {
        std::erase_if(touching, [id](std::uint64_t key) {
            return static_cast<std::uint32_t>(key >> 32) == id ||
                   static_cast<std::uint32_t>(key) == id;
        });
    }

    // Mass, flags and sleep state for the object's kind; it must be out of the world.
    void apply_kind(Object& object) const {
        btRigidBody& rb = *object.body;
        if (object.kind == BodyKind::Dynamic) {
            btVector3 inertia(0.f, 0.f, 0.f);
            object.root()->calculateLocalInertia(object.mass, inertia);
            rb.setMassProps(object.mass, inertia);
            rb.updateInertiaTensor();
            rb.setGravity(physics_local::to_bt(gravity_for(object)));
        } else {
            rb.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
            rb.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
            rb.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        }
        int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (object.kind == BodyKind::Kinematic) {
            // Not static either, so Bullet derives its velocity from each move.
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        if (object.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        rb.setCollisionFlags(flags);
        rb.forceActivationState(object.kind == BodyKind::Kinematic ? DISABLE_DEACTIVATION
                                                                   : ACTIVE_TAG);
        rb.setDeactivationTime(0.f);
    }

    glm::vec3 gravity_for(const Object& object) const {
        return object.use_gravity ? gravity : glm::vec3(0.f);
    }

    void make_body(Object& object, const btTransform& pose) const {
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, object.root());
        info.m_startWorldTransform = pose;
        object.body = std::make_unique<btRigidBody>(info);
        object.body->setUserPointer(&object);
        apply_kind(object);
    }

    void collect_contacts();
    ContactEvent make_event(const Object& first, const Object& second, const btManifoldPoint& p,
                            bool trigger) const;

    Sweep sweep(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                const btCollisionObject* self, std::uint64_t ignore_user = 0) const;
    void record(MoveLog& log, const Sweep& hit) const;
    btVector3 slide(const Controller& c, btVector3 position, btVector3 motion, MoveLog& log,
                    unsigned& flags) const;
    // The up component of the surface normal straight below `point` (within `reach` above and
    // below), or -1 when there is none; controllers are not surfaces.
    float surface_normal_y(const btVector3& point, float reach) const;
    bool step_up(const Controller& c, const btVector3& start, const btVector3& motion,
                 btVector3& end, MoveLog& log, unsigned& flags) const;
};

} // namespace nm
