#include "game/maze/zombiemove.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/maze/Feedback.h"
#include "game/state/names.h"

NM_REGISTER(zombiemove, [](auto& t) { t.field("player", &zombiemove::player); });

void zombiemove::update() {
    if (player == nullptr) {
        return;
    }
    nm::Transform& t = transform();
    const nm::Vec3 target = player->transform().position();
    t.set_position(nm::move_towards(t.position(), target, kSpeed * nm::Time::delta_time()));
    const nm::Vec3 facing = nm::rotate_towards(t.forward(), target - t.position(), kTurn, 0.0f);
    t.set_rotation(nm::look_rotation(facing, nm::kUp));
}

// The maze's walls and floor are scenery the zombie walks through; anything that moves (the
// player, a shot, a spider, another zombie) ends it.
void zombiemove::on_trigger_enter(nm::Collider& other) {
    const bool scenery = !other.isTrigger && other.attached_rigidbody() == nullptr &&
                         dynamic_cast<nm::CharacterController*>(&other) == nullptr;
    if (!scenery) {
        // The player's touch is a scare, and nothing more.
        if (other.object().compare_tag(tags::Player)) {
            Feedback::scare();
        }
        object().set_active(false);
    }
}
