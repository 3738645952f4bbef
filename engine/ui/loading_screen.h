#pragma once
// Marks the object a scene shows while it is being left (the loading indication before a
// delayed load). While it is shown, it is drawn over every other element and only it takes
// presses, so that the screen it covers can no longer be used in the wait.

#include "engine/core/component.h"

namespace nm {

class Scene;

class LoadingScreen : public Component {
public:
    // The object of the loading screen shown now (the last in scene order), or null.
    static const Object* shown(const Scene& scene);
    // Whether `o` is `cover` or lies under it.
    static bool covers(const Object* cover, const Object& o);
};

} // namespace nm
