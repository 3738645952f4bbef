/*
 * Registers a script that has no fields or handlers to describe.
 */
#include "game/maze/tr.h"

#include "engine/core/registry.h"

NM_REGISTER(tr, [](auto&) {});
