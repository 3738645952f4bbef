// What the browser test asks the running game, from the page: read-only looks at the scene
// and the store, as the scenario commands expect-scene, expect-active and dump-prefs give them
// on the desktop, and where an element is so that a real finger can go down on it.

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/qa/scenario.h"
#include "engine/ui/element.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The answer lives until the next query.
const char* answer(std::string text) {
    static std::string last;
    last = std::move(text);
    return last.c_str();
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int nm_page_scene() {
    return nm::SceneManager::active_scene_index();
}

// {"active": bool, "position": [x, y, z], "euler": [x, y, z], "rect": [x, y, w, h]}: world
// position and rotation in degrees, and for interface elements the rectangle in drawable
// pixels; null when the scene has no object of that name.
EMSCRIPTEN_KEEPALIVE const char* nm_page_object(const char* name) {
    const nm::Object* o = nm::scenario_object(name);
    if (o == nullptr) {
        return answer("null");
    }
    const nm::Vec3 p = o->transform().position();
    const nm::Vec3 e = o->transform().euler_angles();
    nlohmann::json j{{"active", o->active_in_hierarchy()},
                     {"position", {p.x, p.y, p.z}},
                     {"euler", {e.x, e.y, e.z}}};
    if (const auto* element = o->get_component<nm::UiElement>()) {
        const nm::Rect r = element->screen_rect();
        j["rect"] = {r.position.x, r.position.y, r.size.x, r.size.y};
    }
    return answer(j.dump());
}

// The store as --dump-prefs prints it.
EMSCRIPTEN_KEEPALIVE const char* nm_page_prefs() {
    return answer(nm::Prefs::store().dump_json());
}

} // extern "C"
