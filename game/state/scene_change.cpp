/*
 * Keeps scene changes to one at a time: leaving_ refers to the component that began the change,
 * and begin(), through which leave() and leave_now() both go, refuses while that component is
 * still there.
 */
#include "game/state/scene_change.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

bool SceneChange::under_way() {
    return leaving_.get() != nullptr;
}

bool SceneChange::begin(nm::Component& self, nm::Object* cover) {
    if (under_way()) {
        return false;
    }
    leaving_ = &self;
    // The wait counts game time: at a stopped clock it would never end.
    nm::Time::set_time_scale(1.0f);
    if (cover != nullptr) {
        cover->set_active(true);
    }
    return true;
}

bool SceneChange::leave_now(nm::Component& self, nm::Object* cover, int scene) {
    // The load is asked for before begin() runs, so an index the game lacks returns here with the
    // cover still hidden, the time scale untouched and leaving_ unset.
    if (under_way() || !nm::SceneManager::load_scene(scene)) {
        return false;
    }
    return begin(self, cover);
}
