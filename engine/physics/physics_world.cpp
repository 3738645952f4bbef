#include "engine/physics/physics_world.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace nm {
namespace {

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

Filter filter_for(BodyKind kind, bool trigger) {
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

// The controller keeps this much air between itself and what it touches, so that the next
// sweep does not start in contact.
constexpr float kContactGap = 0.005f;
// A solid contact this close counts as touching; a trigger overlap stays on until this far.
constexpr float kTouchSlop = 0.005f;
constexpr int kSlidePasses = 4;
constexpr float kMinMove = 1e-5f;
// Grazing hits back off along the motion by at most kContactGap / kMinApproach.
constexpr float kMinApproach = 0.2f;
// Normals pointing further down than this are ceilings.
constexpr float kCeilingY = -0.1f;
constexpr float kBoxMargin = 0.04f;
// How far past a ledge's edge its top is probed.
constexpr float kEdgeProbe = 0.02f;

btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(glm::quat q) {
    const glm::quat n = glm::normalize(q); // zero length gives identity
    return {n.x, n.y, n.z, n.w};
}
glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

btVector3 horizontal(const btVector3& v) {
    return {v.x(), 0.f, v.z()};
}

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    return (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
}

std::unique_ptr<btCollisionShape> make_capsule(float radius, float height) {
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
btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return info;
}

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{pool_sizes()};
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
        world.setGravity(to_bt(gravity));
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
        const Filter filter =
            object.is_controller ? kControllerFilter : filter_for(object.kind, object.trigger);
        world.addRigidBody(object.body.get(), filter.group, filter.mask);
        // Adding a body gives it the world's gravity; a body without gravity keeps none.
        object.body->setGravity(to_bt(gravity_for(object)));
    }

    void leave(Object& object) { world.removeRigidBody(object.body.get()); }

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
            rb.setGravity(to_bt(gravity_for(object)));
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

namespace {

void build_shape(Object& object, const ShapeDesc& desc) {
    const glm::vec3 scale = glm::abs(desc.scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (desc.kind) {
    case ShapeKind::Box: {
        const glm::vec3 half = glm::max(desc.size * scale * 0.5f, glm::vec3(1e-4f));
        auto box = std::make_unique<btBoxShape>(to_bt(half));
        // Bullet keeps the margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
        shape = std::move(box);
        break;
    }
    case ShapeKind::Sphere:
        shape =
            std::make_unique<btSphereShape>(desc.radius * std::max({scale.x, scale.y, scale.z}));
        break;
    case ShapeKind::Capsule:
        shape = make_capsule(desc.radius * std::max(scale.x, scale.z), desc.height * scale.y);
        break;
    case ShapeKind::Mesh: {
        if (desc.triangles.empty() || desc.triangles.size() % 3 != 0) {
            throw std::invalid_argument("a mesh collider needs three vertices per triangle");
        }
        object.mesh = std::make_unique<btTriangleMesh>();
        for (std::size_t i = 0; i < desc.triangles.size(); i += 3) {
            object.mesh->addTriangle(to_bt(desc.triangles[i] * desc.scale),
                                     to_bt(desc.triangles[i + 1] * desc.scale),
                                     to_bt(desc.triangles[i + 2] * desc.scale));
        }
        shape = std::make_unique<btBvhTriangleMeshShape>(object.mesh.get(), true);
        break;
    }
    }
    const glm::vec3 center = desc.center * desc.scale;
    if (center == glm::vec3(0.f)) {
        object.shapes.push_back(std::move(shape));
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(false);
    btTransform offset = btTransform::getIdentity();
    offset.setOrigin(to_bt(center));
    compound->addChildShape(offset, shape.get());
    object.shapes.push_back(std::move(shape));
    object.shapes.push_back(std::move(compound));
}

} // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::add_body(const BodyDesc& desc) {
    if (desc.kind == BodyKind::Dynamic) {
        if (!(desc.mass > 0.f)) {
            throw std::invalid_argument("a dynamic body needs a mass above 0");
        }
        if (desc.shape.kind == ShapeKind::Mesh) {
            throw std::invalid_argument("a mesh collider cannot be dynamic");
        }
    }
    auto object = std::make_unique<Object>();
    object->id = impl_->next_id++;
    object->user = desc.user;
    object->kind = desc.kind;
    object->trigger = desc.trigger;
    object->mass = desc.mass;
    object->use_gravity = desc.use_gravity;
    build_shape(*object, desc.shape);
    impl_->make_body(*object, btTransform(to_bt(desc.rotation), to_bt(desc.position)));
    impl_->enter(*object);
    const BodyId id = object->id;
    impl_->bodies.emplace(id, std::move(object));
    return id;
}

void PhysicsWorld::remove_body(BodyId id) {
    const auto it = impl_->bodies.find(id);
    if (it == impl_->bodies.end()) {
        return;
    }
    if (it->second->enabled) {
        impl_->leave(*it->second);
    }
    impl_->forget_contacts(id);
    impl_->bodies.erase(it);
}

void PhysicsWorld::set_body_enabled(BodyId id, bool enabled) {
    Object& object = impl_->body(id);
    if (object.enabled == enabled) {
        return;
    }
    object.enabled = enabled;
    if (enabled) {
        impl_->enter(object);
    } else {
        impl_->leave(object);
        impl_->forget_contacts(id);
    }
}

void PhysicsWorld::set_pose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Object& object = impl_->body(id);
    const btTransform pose(to_bt(rotation), to_bt(position));
    btRigidBody& rb = *object.body;
    rb.setWorldTransform(pose);
    // A kinematic body keeps its previous pose until the step, which turns the move into a
    // velocity; anything else simply teleports.
    if (object.kind != BodyKind::Kinematic) {
        rb.setInterpolationWorldTransform(pose);
    }
    if (object.kind == BodyKind::Dynamic) {
        rb.activate(true);
    }
    impl_->refresh_bounds(object);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
    return to_glm(impl_->body(id).body->getWorldTransform().getOrigin());
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
    return to_glm(impl_->body(id).body->getWorldTransform().getRotation());
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    return impl_->body(id).kind;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    return to_glm(impl_->body(id).body->getLinearVelocity());
}

void PhysicsWorld::set_velocity(BodyId id, glm::vec3 velocity) {
    Object& object = impl_->body(id);
    if (object.kind != BodyKind::Dynamic) {
        return;
    }
    object.body->setLinearVelocity(to_bt(velocity));
    object.body->activate(true);
}

void PhysicsWorld::set_kinematic(BodyId id, bool kinematic) {
    Object& object = impl_->body(id);
    const BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (object.kind == BodyKind::Static || object.kind == kind) {
        return;
    }
    if (kind == BodyKind::Dynamic && object.mesh) {
        throw std::invalid_argument("a mesh collider cannot be dynamic");
    }
    if (object.enabled) {
        impl_->leave(object);
    }
    object.kind = kind;
    impl_->apply_kind(object);
    if (object.enabled) {
        impl_->enter(object);
    }
}

bool PhysicsWorld::is_kinematic(BodyId id) const {
    return impl_->body(id).kind == BodyKind::Kinematic;
}

bool PhysicsWorld::is_sleeping(BodyId id) const {
    return impl_->body(id).body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::add_force(BodyId id, glm::vec3 force) {
    Object& object = impl_->body(id);
    if (object.kind != BodyKind::Dynamic) {
        return;
    }
    object.body->activate(true);
    object.body->applyCentralForce(to_bt(force));
}

void PhysicsWorld::add_impulse_at(BodyId id, glm::vec3 impulse, glm::vec3 world_point) {
    Object& object = impl_->body(id);
    if (object.kind != BodyKind::Dynamic) {
        return;
    }
    btRigidBody& rb = *object.body;
    rb.activate(true); // a sleeping body ignores impulses
    rb.applyImpulse(to_bt(impulse), to_bt(world_point) - rb.getCenterOfMassPosition());
}

void PhysicsWorld::set_use_gravity(BodyId id, bool on) {
    Object& object = impl_->body(id);
    object.use_gravity = on;
    if (object.kind == BodyKind::Dynamic) {
        object.body->setGravity(to_bt(impl_->gravity_for(object)));
        object.body->activate(true);
    }
}

void PhysicsWorld::set_gravity(glm::vec3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(to_bt(gravity));
    // Bullet only tells awake bodies; sleeping ones must fall the new way when they wake.
    for (auto& [id, object] : impl_->bodies) {
        if (object->kind == BodyKind::Dynamic) {
            object->body->setGravity(to_bt(impl_->gravity_for(*object)));
        }
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::step(float dt) {
    impl_->events.clear();
    if (!(dt > 0.f)) {
        return;
    }
    impl_->world.stepSimulation(dt, 0);
    impl_->collect_contacts();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
    return impl_->events;
}

// Contacts come from the step's own narrowphase: a manifold exists as soon as bounds overlap,
// but only its points' exact distances say whether the shapes touch.
void PhysicsWorld::Impl::collect_contacts() {
    touching_next.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        int deepest = 0;
        for (int j = 1; j < points; ++j) {
            if (manifold->getContactPoint(j).getDistance() <
                manifold->getContactPoint(deepest).getDistance()) {
                deepest = j;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const auto* first = static_cast<const Object*>(manifold->getBody0()->getUserPointer());
        const auto* second = static_cast<const Object*>(manifold->getBody1()->getUserPointer());
        const std::uint64_t key = pair_key(first->id, second->id);
        const bool was_touching = touching.contains(key);
        const bool trigger = first->trigger || second->trigger;
        // Entering needs real contact; staying allows a little slack so resting or jittering
        // bodies do not enter again and again.
        float limit = trigger ? 0.f : kTouchSlop;
        if (was_touching) {
            limit = trigger ? kTouchSlop : std::numeric_limits<float>::max();
        }
        if (point.getDistance() > limit || !touching_next.insert(key).second) {
            continue;
        }
        if (!was_touching) {
            events.push_back(make_event(*first, *second, point, trigger));
        }
    }
    touching.swap(touching_next);
}

ContactEvent PhysicsWorld::Impl::make_event(const Object& first, const Object& second,
                                            const btManifoldPoint& p, bool trigger) const {
    const Object* a = &first;
    const Object* b = &second;
    btVector3 normal = p.m_normalWorldOnB; // from the second towards the first
    if (trigger && !first.trigger) {
        std::swap(a, b);
        normal = -normal;
    }
    const btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
    const auto point_velocity = [&point](const Object& o) {
        return o.pre_linear + o.pre_angular.cross(point - o.body->getCenterOfMassPosition());
    };
    return ContactEvent{
        trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter,
        a->user,
        b->user,
        to_glm(point),
        to_glm(normal),
        to_glm(point_velocity(*a) - point_velocity(*b)),
    };
}

Sweep PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btVector3& from,
                                const btVector3& to, const btCollisionObject* self,
                                std::uint64_t ignore_user) const {
    SweepCallback callback(from, to, self, ignore_user);
    world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), callback, 0.f);
    Sweep result;
    if (!callback.hasHit()) {
        return result;
    }
    result.hit = true;
    result.fraction = callback.m_closestHitFraction;
    result.point = callback.m_hitPointWorld;
    result.normal = callback.m_hitNormalWorld.normalized();
    result.object = callback.m_hitCollisionObject;
    return result;
}

CastHit PhysicsWorld::sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction,
                                  float distance, std::uint64_t ignore_user) const {
    const float length = glm::length(direction);
    if (!(distance > 0.f) || !(radius > 0.f) || !(length > 0.f)) {
        return {};
    }
    const btSphereShape sphere(radius);
    const btVector3 from = to_bt(origin);
    const btVector3 to = to_bt(origin + direction * (distance / length));
    const Sweep hit = impl_->sweep(sphere, from, to, nullptr, ignore_user);
    if (!hit.hit) {
        return {};
    }
    return CastHit{true, to_glm(hit.point), to_glm(hit.normal), hit.fraction * distance,
                   static_cast<const Object*>(hit.object->getUserPointer())->user};
}

ControllerId PhysicsWorld::add_controller(const ControllerDesc& desc) {
    auto controller = std::make_unique<Controller>();
    controller->id = impl_->next_id++;
    controller->is_controller = true;
    controller->user = desc.user;
    controller->kind = BodyKind::Kinematic;
    controller->desc = desc;
    controller->shapes.push_back(make_capsule(desc.radius, desc.height));
    impl_->make_body(*controller,
                     btTransform(btQuaternion::getIdentity(), to_bt(desc.position + desc.center)));
    // The capsule shoves what it walks into, but must not drag what it stands on: pushing is
    // the controller's own impulse rule, not friction.
    controller->body->setFriction(0.0f);
    controller->body->setRollingFriction(0.0f);
    impl_->enter(*controller);
    const ControllerId id = controller->id;
    impl_->controllers.emplace(id, std::move(controller));
    return id;
}

void PhysicsWorld::remove_controller(ControllerId id) {
    const auto it = impl_->controllers.find(id);
    if (it == impl_->controllers.end()) {
        return;
    }
    if (it->second->enabled) {
        impl_->leave(*it->second);
    }
    impl_->forget_contacts(id);
    impl_->controllers.erase(it);
}

void PhysicsWorld::set_controller_enabled(ControllerId id, bool enabled) {
    Controller& c = impl_->controller(id);
    if (c.enabled == enabled) {
        return;
    }
    c.enabled = enabled;
    if (enabled) {
        impl_->enter(c);
    } else {
        impl_->leave(c);
        impl_->forget_contacts(id);
    }
}

void PhysicsWorld::set_controller_position(ControllerId id, glm::vec3 position) {
    Controller& c = impl_->controller(id);
    const btTransform pose(btQuaternion::getIdentity(), to_bt(position + c.desc.center));
    c.body->setWorldTransform(pose);
    c.body->setInterpolationWorldTransform(pose); // a teleport, not a velocity
    impl_->refresh_bounds(c);
}

glm::vec3 PhysicsWorld::controller_position(ControllerId id) const {
    const Controller& c = impl_->controller(id);
    return to_glm(c.body->getWorldTransform().getOrigin()) - c.desc.center;
}

void PhysicsWorld::set_controller_shape(ControllerId id, float radius, float height,
                                        glm::vec3 center) {
    Controller& c = impl_->controller(id);
    const glm::vec3 position = controller_position(id);
    if (c.enabled) {
        impl_->leave(c);
    }
    auto capsule = make_capsule(radius, height);
    c.body->setCollisionShape(capsule.get());
    c.shapes.clear();
    c.shapes.push_back(std::move(capsule));
    c.desc.radius = radius;
    c.desc.height = height;
    c.desc.center = center;
    if (c.enabled) {
        impl_->enter(c);
    }
    set_controller_position(id, position);
}

void PhysicsWorld::set_controller_limits(ControllerId id, float skin_width, float step_offset,
                                         float slope_limit) {
    Controller& c = impl_->controller(id);
    c.desc.skin_width = skin_width;
    c.desc.step_offset = step_offset;
    c.desc.slope_limit = slope_limit;
}

void PhysicsWorld::Impl::record(MoveLog& log, const Sweep& hit) const {
    if (log.hits == nullptr ||
        std::find(log.seen.begin(), log.seen.end(), hit.object) != log.seen.end()) {
        return;
    }
    log.seen.push_back(hit.object);
    const auto* object = static_cast<const Object*>(hit.object->getUserPointer());
    log.hits->push_back(ControllerHit{object->user, object->is_controller ? 0 : object->id,
                                      to_glm(hit.point), to_glm(hit.normal), log.direction,
                                      log.length});
}

// Collide-and-slide of the capsule centre: move to the first hit, keep the part of the motion
// along the surface, and repeat. Walkable ground absorbs downward motion so the controller does
// not creep down slopes; steeper surfaces are climbed no more than walls.
btVector3 PhysicsWorld::Impl::slide(const Controller& c, btVector3 position, btVector3 motion,
                                    MoveLog& log, unsigned& flags) const {
    const auto& capsule = static_cast<const btConvexShape&>(*c.root());
    const float ground_y = std::cos(glm::radians(c.desc.slope_limit));
    btVector3 planes[kSlidePasses];
    int plane_count = 0;
    for (int pass = 0; pass < kSlidePasses; ++pass) {
        const float length = motion.length();
        if (length < kMinMove) {
            break;
        }
        const Sweep hit = sweep(capsule, position, position + motion, c.body.get());
        if (!hit.hit) {
            position += motion;
            break;
        }
        const btVector3 direction = motion / length;
        const float approach = std::max(-direction.dot(hit.normal), kMinApproach);
        const float travel = std::max(0.f, hit.fraction * length - kContactGap / approach);
        position += direction * travel;
        record(log, hit);
        motion *= 1.f - travel / length;

        btVector3 plane = hit.normal;
        if (hit.normal.y() >= ground_y) {
            flags |= CollisionFlags::Below;
            motion.setY(std::max(motion.y(), 0.f));
        } else {
            flags |= hit.normal.y() < kCeilingY ? CollisionFlags::Above : CollisionFlags::Sides;
            const btVector3 along = motion - plane * motion.dot(plane);
            if (along.y() > 0.f && hit.normal.y() > 0.f && horizontal(plane).length2() > 0.f) {
                plane = horizontal(plane).normalized(); // too steep to climb: a wall
            }
        }
        motion -= plane * motion.dot(plane);
        for (int i = 0; i < plane_count; ++i) {
            if (motion.dot(planes[i]) >= -kMinMove) {
                continue;
            }
            // Sliding along this surface would push into an earlier one: follow their crease.
            btVector3 crease = plane.cross(planes[i]);
            if (crease.length2() < kMinMove * kMinMove) {
                motion.setZero();
                break;
            }
            crease.normalize();
            motion = crease * motion.dot(crease);
        }
        planes[plane_count++] = plane;
    }
    return position;
}

float PhysicsWorld::Impl::surface_normal_y(const btVector3& point, float reach) const {
    const btVector3 from = point + btVector3(0.f, reach, 0.f);
    const btVector3 to = point - btVector3(0.f, reach, 0.f);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    ray.m_collisionFilterGroup = kGroupQuery;
    ray.m_collisionFilterMask = kGroupStatic | kGroupKinematic | kGroupDynamic;
    world.rayTest(from, to, ray);
    return ray.hasHit() ? ray.m_hitNormalWorld.normalized().y() : -1.f;
}

// Up by step_offset, across, then down onto walkable ground. Taken only when it gets further
// than the plain slide that `end` holds.
bool PhysicsWorld::Impl::step_up(const Controller& c, const btVector3& start,
                                 const btVector3& motion, btVector3& end, MoveLog& log,
                                 unsigned& flags) const {
    const auto& capsule = static_cast<const btConvexShape&>(*c.root());
    const float rise = c.desc.step_offset;
    const btVector3 up(0.f, rise, 0.f);
    const Sweep ceiling = sweep(capsule, start, start + up, c.body.get());
    const float raised = ceiling.hit ? std::max(0.f, ceiling.fraction * rise - kContactGap) : rise;
    unsigned step_flags = CollisionFlags::None;
    btVector3 position =
        slide(c, start + btVector3(0.f, raised, 0.f), horizontal(motion), log, step_flags);
    if (horizontal(position - start).length() <= horizontal(end - start).length() + kMinMove) {
        return false;
    }
    const float drop = raised + std::max(0.f, -motion.y()) + kContactGap;
    const Sweep ground =
        sweep(capsule, position, position - btVector3(0.f, drop, 0.f), c.body.get());
    // Nothing to land on, or a ledge higher than the step: the plain slide stands.
    const float foot = start.y() - 0.5f * c.desc.height;
    if (!ground.hit || ground.point.y() > foot + rise + kContactGap) {
        return false;
    }
    // The rounded bottom lands on a ledge's edge with a steep normal while the capsule is still
    // mostly over the lower floor; the surface just past the edge tells a ledge from a slope.
    const float ground_y = std::cos(glm::radians(c.desc.slope_limit));
    if (ground.normal.y() < ground_y &&
        surface_normal_y(ground.point + horizontal(motion).normalized() * kEdgeProbe, rise) <
            ground_y) {
        return false;
    }
    position.setY(position.y() - std::max(0.f, ground.fraction * drop - kContactGap));
    record(log, ground);
    end = position;
    flags = step_flags | CollisionFlags::Below;
    return true;
}

unsigned PhysicsWorld::move(ControllerId id, glm::vec3 motion, std::vector<ControllerHit>* hits,
                            float dt) {
    Controller& c = impl_->controller(id);
    if (hits != nullptr) {
        hits->clear();
    }
    if (!c.enabled) {
        return CollisionFlags::None;
    }
    const float length = glm::length(motion);
    MoveLog log{hits, length > 0.f ? motion / length : glm::vec3(0.f), length, {}};
    const btVector3 start = c.body->getWorldTransform().getOrigin();
    const btVector3 bt_motion = to_bt(motion);
    unsigned flags = CollisionFlags::None;
    btVector3 end = impl_->slide(c, start, bt_motion, log, flags);

    const bool was_grounded = (c.flags & CollisionFlags::Below) != 0;
    if ((flags & CollisionFlags::Sides) != 0 && bt_motion.y() <= 0.f && c.desc.step_offset > 0.f &&
        horizontal(bt_motion).length() > kMinMove &&
        (was_grounded || (flags & CollisionFlags::Below) != 0)) {
        impl_->step_up(c, start, bt_motion, end, log, flags);
    }

    // Ground within the skin counts as touched and holds the controller down.
    if (bt_motion.y() <= 0.f && (flags & CollisionFlags::Below) == 0) {
        const auto& capsule = static_cast<const btConvexShape&>(*c.root());
        const float reach = std::max(c.desc.skin_width, 0.f) + kContactGap;
        const Sweep ground =
            impl_->sweep(capsule, end, end - btVector3(0.f, reach, 0.f), c.body.get());
        if (ground.hit && ground.normal.y() >= std::cos(glm::radians(c.desc.slope_limit))) {
            end.setY(end.y() - std::max(0.f, ground.fraction * reach - kContactGap));
            flags |= CollisionFlags::Below;
        }
    }

    c.body->getWorldTransform().setOrigin(end);
    impl_->world.updateSingleAabb(c.body.get());
    c.velocity = dt > 0.f ? to_glm(end - start) / dt : glm::vec3(0.f);
    c.flags = flags;
    return flags;
}

bool PhysicsWorld::is_grounded(ControllerId id) const {
    return (impl_->controller(id).flags & CollisionFlags::Below) != 0;
}

glm::vec3 PhysicsWorld::controller_velocity(ControllerId id) const {
    return impl_->controller(id).velocity;
}

} // namespace nm
