/*
 * Registers the marker type with no fields or handlers.
 */
#include "game/maze/insidebehavior.h"

#include "engine/core/registry.h"

NM_REGISTER(insidebehavior, [](auto&) {});
