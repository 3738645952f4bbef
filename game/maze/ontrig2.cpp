/*
 * Answers what the home's player walks into with two independent tests, the door by object name
 * and the restart volume by tag.
 */
#include "game/maze/ontrig2.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

NM_REGISTER(ontrig2, [](auto& t) { t.field("loadCnt", &ontrig2::loadCnt); });

void ontrig2::on_trigger_enter(nm::Collider& other) {
    const nm::Object& o = other.object();
    if (o.name() == names::doorout && nm::SceneManager::active_scene_name() == names::SampleScene) {
        // The leave button's change, when one is under way, goes to the same place.
        if (SceneChange::leave_now(*this, loadCnt, scenes::Maze)) {
            // Written only when leave_now returns true; on false the setting keeps its earlier
            // value, and the tag test below still runs.
            nm::Prefs::set_int(keys::Settings, 1);
        }
    }
    if (o.compare_tag(tags::homeDno)) {
        nm::SceneManager::load_scene(nm::SceneManager::active_scene_index());
    }
}
