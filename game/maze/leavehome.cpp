/*
 * Leaves the home scene for the maze through a delayed SceneChange and remembers that the home has
 * been visited. start() shrinks the hint to nothing on later visits.
 */
#include "game/maze/leavehome.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

NM_REGISTER(leavehome, [](auto& t) {
    t.field("txt", &leavehome::txt);
    t.field("loadCnt", &leavehome::loadCnt);
    t.handler("leave", &leavehome::leave);
    t.handler("load", &leavehome::load);
});

void leavehome::start() {
    if (nm::Prefs::get_int(keys::Settings) == 1 && txt != nullptr) {
        txt->transform().set_local_scale(nm::Vec3(0.0f));
    }
}

void leavehome::leave() {
    // The visit is recorded only when the change is accepted, so a refused tap writes nothing.
    if (SceneChange::leave(*this, loadCnt, &leavehome::load, SceneChange::kWait)) {
        nm::Prefs::set_int(keys::Settings, 1);
    }
}

void leavehome::load() {
    nm::SceneManager::load_scene(scenes::Maze);
}
