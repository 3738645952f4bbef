// The physics world's bodies, their contacts and casts; the character's mover is in
// character_mover.cpp, and what both share in physics_world_local.h.

#include "engine/physics/physics_world.h"

#include "engine/physics/physics_world_local.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace nm {

using namespace physics_local;

namespace {

// A solid contact this close counts as touching; a trigger overlap stays on until this far.
constexpr float kTouchSlop = 0.005f;
// Upper bound of a box's margin; build_shape goes below it once the thinnest side is under 0.16.
constexpr float kBoxMargin = 0.04f;

// The smaller id goes in the high half, so (7, 3) and (3, 7) give the same key and a pair is
// recognised whichever way round Bullet lists its bodies.
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    return (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
}

// The object must own every shape made here, since Bullet's compounds and bodies keep plain
// pointers to them. When there is a compound it is pushed last, after the child it wraps.
void build_shape(Object& object, const ShapeDesc& desc) {
    // A mirrored object has negative scale, which must not give negative sizes. Mesh vertices and
    // the centre use the signed scale instead, so they do mirror.
    const glm::vec3 scale = glm::abs(desc.scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (desc.kind) {
    case ShapeKind::Box: {
        // The floor keeps a flat box, say one with size.y of 0, from having no thickness at all.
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
        // The triangle shape reads this mesh in place rather than copying it, so the mesh has to
        // live as long as the shape.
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
    // A centred shape is used directly. Otherwise a compound shifts it, leaving the body's origin,
    // which Bullet takes as the centre of mass, at the object's position. A centre of (0, 1, 0) at
    // a y scale of 2 puts the child 2 up.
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
// Defined here because unique_ptr needs the complete Impl to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

// Bad input throws before anything enters the world: the mass and mesh rules first, then
// build_shape's vertex count. Ids come from the counter that controllers also use, so the two
// never share one and pair_key can mix them.
BodyId PhysicsWorld::add_body(const BodyDesc& desc) {
    if (desc.kind == BodyKind::Dynamic) {
        // Written as a negation so that a NaN mass is refused too.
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
    impl_->erase(impl_->bodies, id);
}

void PhysicsWorld::set_body_enabled(BodyId id, bool enabled) {
    impl_->set_enabled(impl_->body(id), enabled);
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
    // A sleeping body would otherwise stay frozen at its new place, even in mid-air.
    if (object.kind == BodyKind::Dynamic) {
        rb.activate(true);
    }
    impl_->refresh_bounds(object);
}

// The body's origin, not the middle of its shape: a collider's centre offset lives in the
// compound.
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

// Ignored unless the body is dynamic, as a kinematic one gets its velocity from its pose changes.
// Setting a velocity does not wake a body in Bullet, hence the activate.
void PhysicsWorld::set_velocity(BodyId id, glm::vec3 velocity) {
    Object& object = impl_->body(id);
    if (object.kind != BodyKind::Dynamic) {
        return;
    }
    object.body->setLinearVelocity(to_bt(velocity));
    object.body->activate(true);
}

// Static bodies stay static, and asking for the current kind does nothing. The mesh check comes
// before any change, so a throw leaves the body as it was.
void PhysicsWorld::set_kinematic(BodyId id, bool kinematic) {
    Object& object = impl_->body(id);
    const BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (object.kind == BodyKind::Static || object.kind == kind) {
        return;
    }
    if (kind == BodyKind::Dynamic && object.mesh) {
        throw std::invalid_argument("a mesh collider cannot be dynamic");
    }
    // Bullet sorts bodies into static and moving ones as they are added, so the kind changes while
    // the body is out of the world.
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

// Bullet adds forces up and clears them at the end of the step, so a steady push needs a call
// before each step.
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
    // Bullet wants the offset from the centre of mass, not a world point. With the centre at (2,
    // 1, 0) and a hit at (2, 2, 0) the offset is (0, 1, 0), so a sideways impulse also spins the
    // body.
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
        // Runs after the world's own setGravity so that each dynamic body ends up with its
        // gravity_for value. Nothing is woken here, unlike in set_use_gravity.
        if (object->kind == BodyKind::Dynamic) {
            object->body->setGravity(to_bt(impl_->gravity_for(*object)));
        }
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

// Events last until the next call, even one whose dt is zero, negative or NaN. Such a call
// simulates nothing and leaves the touching pairs alone, so they do not enter again afterwards.
void PhysicsWorld::step(float dt) {
    impl_->events.clear();
    if (!(dt > 0.f)) {
        return;
    }
    // Zero substeps makes Bullet advance once by exactly dt, with no splitting or interpolation;
    // an even step length is up to the caller.
    impl_->world.stepSimulation(dt, 0);
    impl_->collect_contacts();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
    return impl_->events;
}

// Contacts come from the step's own narrowphase: a manifold exists as soon as bounds overlap,
// but only its points' exact distances say whether the shapes touch.
void PhysicsWorld::Impl::collect_contacts() {
    // Rebuilt from nothing each step, so a pair that is not found again drops out and can enter
    // anew later.
    touching_next.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        // Distances are negative where shapes overlap, so the smallest one is the deepest point;
        // it decides the touch and places the event.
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
        // A solid pair enters at 0.005 or closer and then stays while its manifold has any point,
        // so drifting to 0.015 raises no second event. A trigger enters at 0 and stays up to
        // 0.005.
        if (was_touching) {
            limit = trigger ? kTouchSlop : std::numeric_limits<float>::max();
        }
        // The insert runs only for pairs within the limit, and it fails when another manifold
        // already covered the pair, which keeps it to one event per step.
        if (point.getDistance() > limit || !touching_next.insert(key).second) {
            continue;
        }
        if (!was_touching) {
            events.push_back(make_event(*first, *second, point, trigger));
        }
    }
    touching.swap(touching_next);
}

// For a trigger event the trigger becomes the first party, and the normal is flipped to keep
// pointing from the second to the first. Two triggers stay in Bullet's order.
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
    // Reads pre_linear and pre_angular because the step has already changed the body's current
    // velocity by its contact response. Spin counts: turning at (0, 0, 2), a point 1 along x from
    // the centre adds (0, 2, 0).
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

// Moves the shape without turning it and returns the nearest hit, with fraction running from 0 at
// `from` to 1 at `to`. Both the character mover and sphere_cast rely on it. The object in the
// result is borrowed from the world.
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
    // The negated tests also turn away NaN, and a zero direction must not reach the division
    // below.
    if (!(distance > 0.f) || !(radius > 0.f) || !(length > 0.f)) {
        return {};
    }
    const btSphereShape sphere(radius);
    const btVector3 from = to_bt(origin);
    // The direction may have any length: (0, 0, 2) with a distance of 5 ends 5 along z.
    const btVector3 to = to_bt(origin + direction * (distance / length));
    const Sweep hit = impl_->sweep(sphere, from, to, nullptr, ignore_user);
    if (!hit.hit) {
        return {};
    }
    // The distance is how far the sphere's centre travelled, not how far away the touched point
    // is: a fraction of 0.4 over 5 gives 2.
    return CastHit{true, to_glm(hit.point), to_glm(hit.normal), hit.fraction * distance,
                   static_cast<const Object*>(hit.object->getUserPointer())->user};
}

} // namespace nm
