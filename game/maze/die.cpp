#include "game/maze/die.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

NM_REGISTER(die, [](auto&) {});

void die::on_trigger_enter(nm::Collider& /*other*/) {
    nm::SceneManager::load_scene_async(nm::SceneManager::active_scene_index());
}
