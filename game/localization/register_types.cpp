/*
 * Adds the localization behaviours to the type registry, once per registry however often it is
 * called.
 */
#include "game/localization/register_types.h"

#include "engine/core/registry.h"

void register_localization_types(nm::Registry& registry) {
    if (!registry.first_time("game/localization")) {
        return;
    }
    NM_ADD_TYPE(registry, EntryText);
    NM_ADD_TYPE(registry, IntroTextManagement);
    NM_ADD_TYPE(registry, languageManagement);
}
