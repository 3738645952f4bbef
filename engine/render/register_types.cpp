/*
 * Adds the render component types to the registry and installs the environment check for scene
 * loading.
 */
#include "engine/render/register_types.h"

#include "engine/core/registry.h"
#include "engine/render/environment.h"

namespace nm {

void register_render_types(Registry& registry) {
    // When this is false, nothing below runs again.
    if (!registry.first_time("engine/render")) {
        return;
    }
    install_environment_check();
    NM_ADD_TYPE(registry, MeshRenderer);
    NM_ADD_TYPE(registry, Camera);
    NM_ADD_TYPE(registry, Light);
    NM_ADD_TYPE(registry, CreatureRenderer);
    NM_ADD_TYPE(registry, CreatureAnimator);
}

} // namespace nm
