/*
 * Adds the interface component types to a registry, and returns before adding any when first_time
 * answers false for this module's key.
 */
#include "engine/ui/register_types.h"

#include "engine/core/registry.h"

namespace nm {

void register_ui_types(Registry& registry) {
    if (!registry.first_time("engine/ui")) {
        return;
    }
    NM_ADD_TYPE(registry, Button);
    NM_ADD_TYPE(registry, JoyButton);
    NM_ADD_TYPE(registry, Canvas);
    NM_ADD_TYPE(registry, Image);
    NM_ADD_TYPE(registry, Panel);
    NM_ADD_TYPE(registry, Joystick);
    NM_ADD_TYPE(registry, LoadingScreen);
    NM_ADD_TYPE(registry, Slider);
    NM_ADD_TYPE(registry, Text);
}

} // namespace nm
