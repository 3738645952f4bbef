/*
 * Moves the object of an entering collider to the position of point; with point unset, nothing is
 * moved or stopped.
 */
#include "game/maze/Teleporter.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

NM_REGISTER(Teleporter, [](auto& t) { t.field("point", &Teleporter::point); });

void Teleporter::on_trigger_enter(nm::Collider& other) {
    if (point == nullptr) {
        return;
    }
    // Without this a falling body would arrive with its old speed.
    if (nm::Rigidbody* body = other.attached_rigidbody()) {
        body->set_velocity(nm::Vec3(0.0f));
    }
    other.object().transform().set_position(point->transform().position());
}
