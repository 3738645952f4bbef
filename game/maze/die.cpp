#include "game/maze/die.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/state/names.h"

NM_REGISTER(die, [](auto&) {});

void die::on_trigger_enter(nm::Collider& other) {
    nm::Object& o = other.object();
    if (o.compare_tag(tags::Player)) {
        nm::SceneManager::load_scene_async(nm::SceneManager::active_scene_index());
    } else if (nm::Rigidbody* body = other.attached_rigidbody()) {
        // The whole body goes, also when the collider that fell in is one of its parts.
        nm::destroy(body->object());
    }
}
