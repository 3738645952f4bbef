/*
 * Keeps tables of colliders, rigidbodies and controllers keyed by handle, and mirrors them into
 * the PhysicsWorld. The handle also goes to the world as the `user` value, so contacts and casts
 * come back as handles, which party() turns into objects again. Controllers enter the world at
 * once, while colliders are only marked pending and get their bodies in build_pending(), which
 * runs in each step and before moves, casts and body lookups. Stored transform versions separate
 * moves made by scripts from poses this code wrote itself.
 */
#include "engine/physics/physics_system.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

#include <stdexcept>

namespace nm {

namespace {

// An object counts as being under itself, so a collider on the rigidbody's own object matches too.
bool is_under(const Object& o, const Object& root) {
    for (const Object* p = &o; p != nullptr; p = p->parent()) {
        if (p == &root) {
            return true;
        }
    }
    return false;
}

ControllerDesc controller_desc(const CharacterController& cc) {
    ControllerDesc d;
    d.radius = cc.radius;
    d.height = cc.height;
    d.center = cc.center;
    d.skin_width = cc.skinWidth;
    d.step_offset = cc.stepOffset;
    d.slope_limit = cc.slopeLimit;
    // This is the object's position, not the capsule's centre; the world adds desc.center itself.
    d.position = cc.transform().position();
    return d;
}

} // namespace

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::current(CallSite where) {
    return EngineContext::require(where).physics;
}

void PhysicsSystem::scene_unloaded() {
    // Read before the world goes, because a new world starts with kDefaultGravity.
    const Vec3 gravity = world_->gravity();
    colliders_.clear();
    rigidbodies_.clear();
    controllers_.clear();
    // The old world goes before the new one is made, so that the two are never held at once.
    world_.reset();
    world_ = std::make_unique<PhysicsWorld>();
    world_->set_gravity(gravity);
    pending_ = false;
    // Stops a delivery in progress when the hook it called caused the unload. Components keep
    // their old handles, which no longer find an entry, so a later remove call merely zeroes them.
    ++generation_;
}

void PhysicsSystem::add_collider(Collider& c) {
    // A handle other than 0 means the collider is already registered, so a repeated call changes
    // nothing.
    if (c.handle_.value != 0) {
        return;
    }
    c.handle_.value = next_handle_++;
    ColliderEntry& e = colliders_[c.handle_.value];
    e.collider = &c;
    // No body is made yet: the fields are read in build(), so values set between this call and the
    // next build still count.
    pending_ = true;
}

void PhysicsSystem::remove_collider(Collider& c) {
    const auto it = colliders_.find(c.handle_.value);
    c.handle_.value = 0;
    if (it == colliders_.end()) {
        return;
    }
    // Read before invalidate() clears both fields. Removing an extra collider leaves the rest of
    // the body alone, so only a primary one triggers the rebuild below.
    Rigidbody* owner = it->second.primary ? it->second.owner : nullptr;
    invalidate(it->second);
    colliders_.erase(it);
    if (owner != nullptr) {
        // Another of its colliders becomes the body.
        invalidate_owned_by(*owner);
    }
}

void PhysicsSystem::add_rigidbody(Rigidbody& rb) {
    if (rb.handle_.value != 0) {
        return;
    }
    rb.handle_.value = next_handle_++;
    rigidbodies_[rb.handle_.value].rigidbody = &rb;
    for (auto& [handle, e] : colliders_) {
        // Colliders that belong to a nearer rigidbody are rebuilt as well; find_owner() then gives
        // them the same owner as before.
        if (is_under(e.collider->object(), rb.object())) {
            invalidate(e);
        }
    }
}

void PhysicsSystem::remove_rigidbody(Rigidbody& rb) {
    if (rigidbodies_.find(rb.handle_.value) == rigidbodies_.end()) {
        rb.handle_.value = 0;
        return;
    }
    // At the next build these colliders go to the next registered rigidbody up the parents, or
    // become bodies of their own when there is none.
    invalidate_owned_by(rb);
    rigidbodies_.erase(rb.handle_.value);
    rb.handle_.value = 0;
}

void PhysicsSystem::add_controller(CharacterController& cc) {
    if (cc.handle_.value != 0) {
        return;
    }
    cc.handle_.value = next_handle_++;
    ControllerEntry& e = controllers_[cc.handle_.value];
    e.controller = &cc;
    e.desc = controller_desc(cc);
    e.desc.user = cc.handle_.value;
    e.id = world_->add_controller(e.desc);
    // Recorded so that follow_controller() does not send the position just given to the world a
    // second time.
    e.version = cc.transform().version();
}

void PhysicsSystem::remove_controller(CharacterController& cc) {
    const auto it = controllers_.find(cc.handle_.value);
    cc.handle_.value = 0;
    if (it == controllers_.end()) {
        return;
    }
    world_->remove_controller(it->second.id);
    controllers_.erase(it);
}

Rigidbody* PhysicsSystem::find_owner(const Object& o) const {
    for (const Object* p = &o; p != nullptr; p = p->parent()) {
        for (const auto& c : p->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            // A rigidbody that is not registered is passed over and the search goes on upwards, so
            // the nearest registered one wins.
            if (rb != nullptr && rigidbodies_.contains(rb->handle_.value)) {
                return rb;
            }
        }
    }
    return nullptr;
}

const Transform& PhysicsSystem::pose_source(const ColliderEntry& e) const {
    // The primary collider's body sits at the rigidbody's pose, with the collider's offset inside
    // the shape; other bodies sit at their collider's own transform.
    return e.primary ? e.owner->transform() : e.collider->transform();
}

// Puts the entry back to unbuilt without erasing it, so callers may do this while looping over
// colliders_. Clearing the rigidbody's primary frees that role for whichever collider is built
// next. `moved` is kept, so a static collider that has moved comes back kinematic.
void PhysicsSystem::invalidate(ColliderEntry& e) {
    if (e.body != 0) {
        world_->remove_body(e.body);
        e.body = 0;
    }
    if (e.primary) {
        const auto it = rigidbodies_.find(e.owner->handle_.value);
        if (it != rigidbodies_.end()) {
            it->second.primary = 0;
        }
    }
    e.primary = false;
    e.owner = nullptr;
    e.failed = false;
    pending_ = true;
}

void PhysicsSystem::invalidate_owned_by(const Rigidbody& rb) {
    for (auto& [handle, e] : colliders_) {
        if (e.owner == &rb) {
            invalidate(e);
        }
    }
}

void PhysicsSystem::build(std::uint64_t handle, ColliderEntry& e) {
    const Collider& c = *e.collider;
    const Transform& t = c.transform();
    BodyDesc desc;
    if (!c.describe(desc.shape)) {
        return;
    }
    desc.shape.center = c.center;
    desc.shape.scale = t.lossy_scale();
    desc.trigger = c.isTrigger;
    desc.user = handle;
    e.owner = find_owner(c.object());
    // at() cannot miss, since find_owner() returns registered rigidbodies only.
    RigidbodyEntry* body = e.owner != nullptr ? &rigidbodies_.at(e.owner->handle_.value) : nullptr;
    // The first collider built for a rigidbody becomes its body. Builds run in the order of an
    // unordered map, so which of several colliders that is must not be relied on.
    e.primary = body != nullptr && body->primary == 0;
    if (e.primary) {
        const Rigidbody& rb = *e.owner;
        desc.kind = rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        desc.mass = rb.mass;
        desc.use_gravity = rb.useGravity;
        e.kinematic = rb.isKinematic;
        e.gravity = rb.useGravity;
        desc.position = rb.transform().position();
        desc.rotation = rb.transform().rotation();
        if (&c.object() != &rb.object()) {
            // A collider on a child: its centre in the body's space (its own turn is not kept).
            const Vec3 local =
                glm::inverse(desc.rotation) * (t.transform_point(c.center) - desc.position);
            // The world multiplies the centre by the scale again, so it is divided out here: a
            // local x of 3 at scale 2 is passed as 1.5 and ends up as 3. The lower bound keeps a
            // zero scale from dividing by zero.
            desc.shape.center = local / glm::max(glm::abs(desc.shape.scale), Vec3(1e-6f));
        }
    } else {
        // Extra colliders of a body, and moved static ones, follow their transforms.
        desc.kind = e.owner != nullptr || e.moved ? BodyKind::Kinematic : BodyKind::Static;
        desc.position = t.position();
        desc.rotation = t.rotation();
    }
    // add_body() throws for a dynamic mesh, a dynamic mass not above 0, or a mesh whose vertices
    // are missing or not a multiple of three. `failed` then keeps later passes from trying and
    // logging again until invalidate() clears it.
    try {
        e.body = world_->add_body(desc);
    } catch (const std::invalid_argument& error) {
        Log::write("error: physics: object \"" + c.object().name() + "\": " + error.what());
        e.primary = false;
        e.failed = true;
        return;
    }
    // Claimed only once the body exists, so a refused shape leaves the role open to another
    // collider of the same rigidbody.
    if (e.primary) {
        body->primary = handle;
    }
    // Has to follow the final value of e.primary, which decides whose transform pose_source()
    // returns.
    e.version = pose_source(e).version();
    e.scale = desc.shape.scale;
}

void PhysicsSystem::build_pending() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    for (auto& [handle, e] : colliders_) {
        if (e.body == 0 && !e.failed) {
            build(handle, e);
        }
    }
}

// Scripts may write isKinematic and useGravity directly; the body takes them before the step.
void PhysicsSystem::sync_settings(ColliderEntry& e) {
    // Needs a primary entry with a built body, as it reads the owner without a check.
    const Rigidbody& rb = *e.owner;
    if (rb.isKinematic != e.kinematic) {
        e.kinematic = rb.isKinematic;
        world_->set_kinematic(e.body, e.kinematic);
    }
    // Sent only on a change, because set_use_gravity() wakes a dynamic body and calling it every
    // step would never let one sleep.
    if (rb.useGravity != e.gravity) {
        e.gravity = rb.useGravity;
        world_->set_use_gravity(e.body, e.gravity);
    }
}

void PhysicsSystem::apply_settings(const Rigidbody& rb) {
    const auto it = rigidbodies_.find(rb.handle_.value);
    // Without a body there is nothing to update; build() reads both settings when it makes one.
    if (it != rigidbodies_.end() && it->second.primary != 0) {
        ColliderEntry& e = colliders_.at(it->second.primary);
        if (e.body != 0) {
            sync_settings(e);
        }
    }
}

void PhysicsSystem::follow_transforms() {
    for (auto& [handle, e] : colliders_) {
        if (e.body == 0) {
            continue;
        }
        if (e.primary) {
            sync_settings(e);
        }
        const Transform& t = pose_source(e);
        const std::uint64_t version = t.version();
        // Leaving unmoved transforms alone also lets dynamic bodies sleep, since set_pose() wakes
        // them.
        if (version == e.version) {
            continue;
        }
        e.version = version;
        if (e.collider->transform().lossy_scale() != e.scale || (e.owner == nullptr && !e.moved)) {
            // A new size, or a static collider's first move: it comes back kinematic.
            e.moved = e.moved || e.owner == nullptr;
            // The body is gone now, so set_pose() is skipped; build_pending() makes a new one at
            // the new pose later in the same step.
            invalidate(e);
            continue;
        }
        // A dynamic body teleports, while a kinematic one gets a velocity from the move and can
        // push others.
        world_->set_pose(e.body, t.position(), t.rotation());
    }
    for (auto& [handle, e] : controllers_) {
        follow_controller(e);
    }
}

void PhysicsSystem::follow_controller(ControllerEntry& e) {
    const CharacterController& cc = *e.controller;
    ControllerDesc& d = e.desc;
    // e.desc holds the values last sent. A new shape takes the capsule out of the world and puts
    // it back, so it is sent only when something differs.
    if (cc.radius != d.radius || cc.height != d.height || cc.center != d.center) {
        d.radius = cc.radius;
        d.height = cc.height;
        d.center = cc.center;
        world_->set_controller_shape(e.id, d.radius, d.height, d.center);
    }
    if (cc.skinWidth != d.skin_width || cc.stepOffset != d.step_offset ||
        cc.slopeLimit != d.slope_limit) {
        d.skin_width = cc.skinWidth;
        d.step_offset = cc.stepOffset;
        d.slope_limit = cc.slopeLimit;
        world_->set_controller_limits(e.id, d.skin_width, d.step_offset, d.slope_limit);
    }
    const std::uint64_t version = cc.transform().version();
    if (version != e.version) {
        e.version = version;
        world_->set_controller_position(e.id, cc.transform().position());
    }
}

void PhysicsSystem::write_back() {
    for (auto& [handle, e] : colliders_) {
        if (e.body == 0 || !e.primary || e.kinematic || world_->is_sleeping(e.body)) {
            continue;
        }
        Transform& t = e.owner->transform();
        t.set_position(world_->position(e.body));
        t.set_rotation(world_->rotation(e.body));
        // Without this the next step would take the written pose for a script's move, teleport the
        // body onto it and keep it awake.
        e.version = t.version();
    }
}

void PhysicsSystem::physics_step(float dt) {
    // Runs before build_pending() because it can invalidate bodies, which must be back before the
    // step. Poses are written back before the events go out, so hooks see objects where the step
    // left them.
    follow_transforms();
    build_pending();
    world_->step(dt);
    write_back();
    dispatch_events();
}

bool PhysicsSystem::party(std::uint64_t user, Party& out) const {
    // All handles come from one counter, so a handle is found in at most one of the two tables.
    if (const auto it = colliders_.find(user); it != colliders_.end()) {
        out = {it->second.collider, &it->second.collider->object(), it->second.owner};
        return true;
    }
    if (const auto it = controllers_.find(user); it != controllers_.end()) {
        out = {it->second.controller, &it->second.controller->object(), nullptr};
        return true;
    }
    return false;
}

// Hooks may deactivate or destroy objects, add components or load a scene: the component
// list is copied, each component is checked before its call, and a scene change stops it.
template <class Fn> void PhysicsSystem::deliver_to(Object& o, Fn&& fn) {
    const std::uint64_t generation = generation_;
    std::vector<Component*> receivers;
    receivers.reserve(o.components().size());
    for (const auto& c : o.components()) {
        receivers.push_back(c.get());
    }
    for (Component* c : receivers) {
        // Tested before c is touched, as the pointers copied above may not outlive the old scene.
        if (generation != generation_) {
            return;
        }
        if (c->is_active_and_enabled() && !o.destroyed()) {
            fn(*c);
        }
    }
}

// The collider's object hears of it, and so does its body's object when that is a parent.
template <class Fn> void PhysicsSystem::deliver(const Party& to, Fn&& fn) {
    Object* body_object = to.rigidbody != nullptr ? &to.rigidbody->object() : nullptr;
    const std::uint64_t generation = generation_;
    deliver_to(*to.object, fn);
    if (body_object != nullptr && body_object != to.object && generation == generation_) {
        deliver_to(*body_object, fn);
    }
}

void PhysicsSystem::dispatch_events() {
    // A copy, because a hook that unloads the scene destroys the world and its event list with it.
    const std::vector<ContactEvent> events = world_->events();
    for (const ContactEvent& e : events) {
        Party a{}, b{};
        // After a scene change neither handle is found, so the remaining events of the old world
        // drop out here.
        if (!party(e.a, a) || !party(e.b, b)) {
            continue;
        }
        if (e.kind == ContactEvent::TriggerEnter) {
            deliver(a, [&b](Component& c) { c.on_trigger_enter(*b.collider); });
            if (party(e.a, a) && party(e.b, b)) {
                deliver(b, [&a](Component& c) { c.on_trigger_enter(*a.collider); });
            }
            continue;
        }
        // The event's normal points from b to a and its velocity is a's minus b's, so a's velocity
        // is negated and b's normal is flipped. If a falls at y -5 onto a resting b, a receives +5
        // and b receives -5.
        Collision to_a{b.object, b.collider, b.rigidbody, e.point, e.normal, -e.relative_velocity};
        deliver(a, [&to_a](Component& c) { c.on_collision_enter(to_a); });
        if (party(e.a, a) && party(e.b, b)) {
            Collision to_b{a.object, a.collider, a.rigidbody,
                           e.point,  -e.normal,  e.relative_velocity};
            deliver(b, [&to_b](Component& c) { c.on_collision_enter(to_b); });
        }
    }
}

BodyId PhysicsSystem::body_of(const Rigidbody& rb) {
    build_pending();
    const auto it = rigidbodies_.find(rb.handle_.value);
    if (it == rigidbodies_.end() || it->second.primary == 0) {
        return 0;
    }
    // A rigidbody's primary is nonzero only while that collider is registered and has a body, so
    // at() finds it.
    return colliders_.at(it->second.primary).body;
}

Rigidbody* PhysicsSystem::attached_rigidbody(const Collider& c) const {
    const auto it = colliders_.find(c.handle_.value);
    if (it == colliders_.end()) {
        return nullptr;
    }
    // The stored owner counts only while a body exists; a pending or refused collider searches its
    // parents instead.
    return it->second.body != 0 ? it->second.owner : find_owner(c.object());
}

unsigned PhysicsSystem::move(CharacterController& cc, Vec3 motion) {
    const auto it = controllers_.find(cc.handle_.value);
    if (it == controllers_.end()) {
        return CollisionFlags::None;
    }
    // Newly enabled colliders block this move, but transforms that scripts moved since the last
    // step are not followed until the next one.
    build_pending();
    ControllerEntry& e = it->second;
    // Takes over a position set by a script first; otherwise the move would start from the old
    // place and overwrite it.
    follow_controller(e);
    // Used only for the reported velocity: 0.1 units covered in 0.02 s reads as 5 units per
    // second.
    const float dt = Runtime::exists() ? Runtime::current().delta_time() : kFixedStep;
    std::vector<ControllerHit> hits;
    const unsigned flags = world_->move(e.id, motion, &hits, dt);
    cc.transform().set_position(world_->controller_position(e.id));
    e.version = cc.transform().version();

    // Copied because a hook may remove the controller. The loop checks this handle before touching
    // cc again, and the remaining hits are then dropped.
    const std::uint64_t self = cc.handle_.value;
    for (const ControllerHit& h : hits) {
        Party other{};
        if (!controllers_.contains(self) || !party(h.user, other)) {
            continue;
        }
        ControllerColliderHit hit{&cc,     other.collider, other.object,     other.rigidbody,
                                  h.point, h.normal,       h.move_direction, h.move_length};
        deliver_to(cc.object(), [&hit](Component& c) { c.on_controller_collider_hit(hit); });
    }
    return flags;
}

bool PhysicsSystem::is_grounded(const CharacterController& cc) const {
    const auto it = controllers_.find(cc.handle_.value);
    // Answers from the last move, so it is false before the first one.
    return it != controllers_.end() && world_->is_grounded(it->second.id);
}

Vec3 PhysicsSystem::velocity(const CharacterController& cc) const {
    const auto it = controllers_.find(cc.handle_.value);
    return it != controllers_.end() ? world_->controller_velocity(it->second.id) : Vec3(0.0f);
}

bool PhysicsSystem::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                                float max_distance, const Collider* ignore) {
    build_pending();
    // The direction need not be of unit length. A zero direction, or a radius or distance not
    // above 0, gives no hit. An `ignore` collider that is not registered has handle 0, which
    // excludes nothing.
    const CastHit cast = world_->sphere_cast(origin, radius, direction, max_distance,
                                             ignore != nullptr ? ignore->handle_.value : 0);
    Party other{};
    if (!cast.hit || !party(cast.user, other)) {
        return false;
    }
    hit = RaycastHit{cast.point, cast.normal, cast.distance, other.collider};
    return true;
}

} // namespace nm
