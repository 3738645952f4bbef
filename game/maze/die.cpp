#include "game/maze/die.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/state/names.h"

NM_REGISTER(die, [](auto&) {});

void die::on_trigger_enter(nm::Collider& other) {
    nm::Object& o = other.object();
    if (o.compare_tag(tags::Player)) {
        nm::SceneManager::load_scene_async(nm::SceneManager::active_scene_index());
    } else if (other.attached_rigidbody() != nullptr) {
        nm::destroy(o);
    }
}
