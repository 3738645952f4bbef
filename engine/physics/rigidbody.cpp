/*
 * Forwards a component's physics calls to the simulation. Enabling and disabling add the component
 * to the current physics system and remove it; the calls in between look up its body id and act on
 * that body in the system's world. Without a system or a body, the velocity and force calls do
 * nothing and the getters give zero or false.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/registry.h"
#include "engine/physics/physics_system.h"

namespace nm {

namespace {

// The system and the body, or a null system when there is nothing to act on.
struct BodyRef {
    PhysicsSystem* system = nullptr;
    BodyId body = 0;
};

// Body id 0 means no body. That case also clears the system, so callers need to test only the
// system pointer.
BodyRef body_ref(const Rigidbody& rb) {
    PhysicsSystem* system = PhysicsSystem::current();
    const BodyId body = system != nullptr ? system->body_of(rb) : 0;
    return body != 0 ? BodyRef{system, body} : BodyRef{};
}

} // namespace

Vec3 Rigidbody::velocity() const {
    const BodyRef r = body_ref(*this);
    return r.system != nullptr ? r.system->world().velocity(r.body) : Vec3(0.0f);
}

void Rigidbody::set_velocity(Vec3 v) {
    if (const BodyRef r = body_ref(*this); r.system != nullptr) {
        r.system->world().set_velocity(r.body, v);
    }
}

// The field is set first because apply_settings receives the component itself; with no current
// system the new value just stays in the field.
void Rigidbody::set_kinematic(bool kinematic) {
    isKinematic = kinematic;
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->apply_settings(*this);
    }
}

void Rigidbody::add_force(Vec3 force) {
    if (const BodyRef r = body_ref(*this); r.system != nullptr) {
        r.system->world().add_force(r.body, force);
    }
}

// Goes through add_impulse_at with the body's own position as the point, the same call that
// add_force_at_position makes with the caller's point.
void Rigidbody::add_impulse(Vec3 impulse) {
    if (const BodyRef r = body_ref(*this); r.system != nullptr) {
        r.system->world().add_impulse_at(r.body, impulse, r.system->world().position(r.body));
    }
}

void Rigidbody::add_force_at_position(Vec3 impulse, Vec3 world_point) {
    if (const BodyRef r = body_ref(*this); r.system != nullptr) {
        r.system->world().add_impulse_at(r.body, impulse, world_point);
    }
}

bool Rigidbody::is_sleeping() const {
    const BodyRef r = body_ref(*this);
    return r.system != nullptr && r.system->world().is_sleeping(r.body);
}

void Rigidbody::on_enable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->add_rigidbody(*this);
    }
}

void Rigidbody::on_disable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->remove_rigidbody(*this);
    }
}

NM_REGISTER(Rigidbody, [](auto& t) {
    t.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity);
});

} // namespace nm
