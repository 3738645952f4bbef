#include "game/screens/register_types.h"

#include "engine/core/registry.h"

void register_screens_types(nm::Registry& registry) {
    if (!registry.first_time("game/screens")) {
        return;
    }
    NM_ADD_TYPE(registry, behINFO);
    NM_ADD_TYPE(registry, behSettings);
    NM_ADD_TYPE(registry, functional);
}
