/*
 * Checks the active scene on each update and switches its own object off in Home; nothing here
 * switches it on again.
 */
#include "game/maze/buttonDestroy.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"

NM_REGISTER(buttonDestroy, [](auto&) {});

void buttonDestroy::update() {
    if (nm::SceneManager::active_scene_index() == scenes::Home) {
        object().set_active(false);
    }
}
