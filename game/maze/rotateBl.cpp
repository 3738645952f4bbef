/*
 * Turns its object by a fixed step, a full circle in 180 updates.
 */
#include "game/maze/rotateBl.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

NM_REGISTER(rotateBl, [](auto&) {});

void rotateBl::update() {
    transform().rotate(nm::Vec3(0.0f, kDegreesPerFrame, 0.0f));
}
