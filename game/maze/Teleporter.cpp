/*
 * Moves whatever enters the trigger to the destination's position, resolving the collider to its
 * whole body first; without a destination it does nothing.
 */
#include "game/maze/Teleporter.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/state/names.h"

NM_REGISTER(Teleporter, [](auto& t) {
    t.field("point", &Teleporter::point).field("playerOnly", &Teleporter::playerOnly);
});

void Teleporter::on_trigger_enter(nm::Collider& other) {
    if (point == nullptr) {
        return;
    }
    nm::Rigidbody* body = other.attached_rigidbody();
    nm::Object& whole = body != nullptr ? body->object() : other.object();
    // The tag is read from the body's object, so a child collider of the player still counts as
    // the player.
    if (playerOnly && !whole.compare_tag(tags::Player)) {
        return;
    }
    if (body != nullptr) {
        body->set_velocity(nm::Vec3(0.0f));
    }
    whole.transform().set_position(point->transform().position());
}
