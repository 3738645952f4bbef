/*
 * Passes the controller's calls on to the PhysicsSystem of the current engine context, which holds
 * the registration and answers moves, grounding and velocity. Enabling registers the component
 * there and disabling takes it out again. With no system running, a move does nothing and reports
 * no flags, and the queries return false and zero.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/registry.h"
#include "engine/physics/physics_system.h"

namespace nm {

unsigned CharacterController::move(Vec3 motion) {
    PhysicsSystem* system = PhysicsSystem::current();
    return system != nullptr ? system->move(*this, motion) : CollisionFlags::None;
}

bool CharacterController::is_grounded() const {
    const PhysicsSystem* system = PhysicsSystem::current();
    return system != nullptr && system->is_grounded(*this);
}

Vec3 CharacterController::velocity() const {
    const PhysicsSystem* system = PhysicsSystem::current();
    return system != nullptr ? system->velocity(*this) : Vec3(0.0f);
}

// The system takes this capsule through add_controller, not add_collider, so no body shape is
// offered here.
bool CharacterController::describe(ShapeDesc& /*shape*/) const {
    return false;
}

void CharacterController::on_enable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->add_controller(*this);
    }
}

void CharacterController::on_disable() {
    if (PhysicsSystem* system = PhysicsSystem::current()) {
        system->remove_controller(*this);
    }
}

NM_REGISTER(CharacterController, [](auto& t) {
    t.field("center", static_cast<Vec3 CharacterController::*>(&Collider::center))
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit);
});

} // namespace nm
