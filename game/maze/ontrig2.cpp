/*
 * Turns two trigger contacts into scene loads: the exit door leads from the home to the maze, and
 * a homeDno volume reloads the active scene.
 */
#include "game/maze/ontrig2.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/names.h"

NM_REGISTER(ontrig2, [](auto& t) { t.field("loadCnt", &ontrig2::loadCnt); });

void ontrig2::on_trigger_enter(nm::Collider& other) {
    const nm::Object& o = other.object();
    // The scene name is tested too, so a door of this name in another scene does nothing.
    if (o.name() == names::doorout && nm::SceneManager::active_scene_name() == names::SampleScene) {
        nm::Prefs::set_int(keys::Settings, 1);
        if (loadCnt != nullptr) {
            loadCnt->set_active(true);
        }
        nm::SceneManager::load_scene(scenes::Maze);
    }
    if (o.compare_tag(tags::homeDno)) {
        nm::SceneManager::load_scene(nm::SceneManager::active_scene_index());
    }
}
