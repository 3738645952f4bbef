/*
 * Finds the loading screen in force by walking the scene's objects from last to first, and tells
 * whether an object belongs to it by climbing the parent chain.
 */
#include "engine/ui/loading_screen.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace nm {

const Object* LoadingScreen::shown(const Scene& scene) {
    const auto& objects = scene.objects();
    for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
        const auto* screen = (*o)->get_component<LoadingScreen>();
        if (screen != nullptr && !(*o)->destroyed() && screen->is_active_and_enabled()) {
            return o->get();
        }
    }
    return nullptr;
}

// A null cover gives false, as the loop ends before comparing a null p.
bool LoadingScreen::covers(const Object* cover, const Object& o) {
    for (const Object* p = &o; p != nullptr; p = p->parent()) {
        if (p == cover) {
            return true;
        }
    }
    return false;
}

NM_REGISTER(LoadingScreen, [](auto&) {});

} // namespace nm
