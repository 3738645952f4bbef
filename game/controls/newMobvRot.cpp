/*
 * Turns the object directly through its transform, one fixed step for each call of a turn handler,
 * with no state kept between presses. The menu button's way out runs through SceneChange, which is
 * handed home as the step to finish with.
 */
#include "game/controls/newMobvRot.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

NM_REGISTER(newMobvRot, [](auto& t) {
    t.field("load", &newMobvRot::load);
    t.handler("rightrotate", &newMobvRot::rightrotate);
    t.handler("leftrotate", &newMobvRot::leftrotate);
    t.handler("m", &newMobvRot::m);
    // Registered as well, so a scene button can load the menu without the wait.
    t.handler("home", &newMobvRot::home);
});

// About the world's up axis, so that a tilted object still turns level.
void newMobvRot::rightrotate() {
    transform().rotate(nm::kUp, kStep, nm::Space::World);
}

void newMobvRot::leftrotate() {
    transform().rotate(nm::kUp, -kStep, nm::Space::World);
}

void newMobvRot::m() {
    SceneChange::leave(*this, load, &newMobvRot::home, SceneChange::kLongWait);
}

void newMobvRot::home() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}
