/*
 * Adds the control scripts to a registry under one group key, so that repeated calls do the work
 * once.
 */
#include "game/controls/register_types.h"

#include "engine/core/registry.h"

void register_controls_types(nm::Registry& registry) {
    // Must come before the additions: a later call with the same registry returns here.
    if (!registry.first_time("game/controls")) {
        return;
    }
    // A new control script needs a line in this list besides the NM_REGISTER in its own source.
    NM_ADD_TYPE(registry, FirstPersonController);
    NM_ADD_TYPE(registry, FloatingPlayer2DController);
    NM_ADD_TYPE(registry, LeftRotate);
    NM_ADD_TYPE(registry, MobvSlider);
    NM_ADD_TYPE(registry, MoveController);
    NM_ADD_TYPE(registry, MoveTypeController);
    NM_ADD_TYPE(registry, PlayerControls);
    NM_ADD_TYPE(registry, androidRotate);
    NM_ADD_TYPE(registry, fixedTouchField);
    NM_ADD_TYPE(registry, mobv);
    NM_ADD_TYPE(registry, mobv2);
    NM_ADD_TYPE(registry, move);
    NM_ADD_TYPE(registry, moveMM);
    NM_ADD_TYPE(registry, newMobvRot);
    NM_ADD_TYPE(registry, rot);
}
