/*
 * Schedules Ind() when the object awakes, and Ind() loads the info scene once the delay has
 * passed.
 */
#include "game/maze/nextLevelInd.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"

NM_REGISTER(nextLevelInd, [](auto& t) { t.handler("Ind", &nextLevelInd::Ind); });

void nextLevelInd::awake() {
    invoke(&nextLevelInd::Ind, kDelay);
}

void nextLevelInd::Ind() {
    nm::SceneManager::load_scene(scenes::Info);
}
