#pragma once
// The platform services as the game's tests run them: overlays answer themselves on the next
// frame and no video placement is ready until a test says so.

#include "engine/services/services.h"

namespace nm::test {

inline ServicesSystem::Options headless_services(Vec2 screen_size = {1280.0f, 720.0f}) {
    ServicesSystem::Options o;
    o.auto_answer = true;
    o.placements = {};
    o.screen_size = screen_size;
    return o;
}

} // namespace nm::test
