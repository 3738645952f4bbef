/*
 * Registers a behaviour that has no fields or handlers of its own.
 */
#include "game/controls/moveMM.h"

#include "engine/core/registry.h"

NM_REGISTER(moveMM, [](auto& /*t*/) {});
