/*
 * Adds the screens' script types to the registry, behind a guard that asks whether the name
 * game/screens is new to it, so a repeated call returns without adding them again.
 */
#include "game/screens/register_types.h"

#include "engine/core/registry.h"

void register_screens_types(nm::Registry& registry) {
    if (!registry.first_time("game/screens")) {
        return;
    }
    NM_ADD_TYPE(registry, BackKey);
    NM_ADD_TYPE(registry, behINFO);
    NM_ADD_TYPE(registry, behSettings);
    NM_ADD_TYPE(registry, FeedbackSettings);
    NM_ADD_TYPE(registry, functional);
    NM_ADD_TYPE(registry, IntroManagement);
    NM_ADD_TYPE(registry, loadingControll);
    NM_ADD_TYPE(registry, LookSensitivity);
    NM_ADD_TYPE(registry, Mute);
    NM_ADD_TYPE(registry, raiting);
    NM_ADD_TYPE(registry, RateUsController);
}
