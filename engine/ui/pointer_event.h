#pragma once
// What a behaviour learns when a pointer goes down, up or clicks on its interface element.

#include "engine/core/math.h"

namespace nm {

class Object;

struct PointerEvent {
    int pointer_id = 0;
    Vec2 position{0.0f}; // screen pixels, origin top-left, y down
    Vec2 delta{0.0f};    // movement since the previous frame
    Object* target = nullptr;
};

} // namespace nm
