#pragma once
// What the platform services put on top of the game (test ads, the purchase sheet), as plain
// rectangles and labels in screen pixels, so any renderer can draw them.

#include "engine/core/math.h"

#include <string>

namespace nm {

// One thing to draw, in order, over everything else. Origin top-left, y down, pixels.
// An item without text is a filled rectangle with rounded corners; an item with text is that
// text in `color`, `text_size` pixels tall, centred in the rectangle (no fill).
struct OverlayItem {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    Vec4 color{1.0f};
    std::string text;
    float text_size = 0.0f;
    float corner_radius = 0.0f;

    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

} // namespace nm
