/*
 * Registers the marker type with nothing to configure or call.
 */
#include "game/maze/Zombie.h"

#include "engine/core/registry.h"

NM_REGISTER(Zombie, [](auto&) {});
