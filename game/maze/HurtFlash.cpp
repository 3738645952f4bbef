#include "game/maze/HurtFlash.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

#include <algorithm>
#include <string>

NM_REGISTER(HurtFlash, [](auto& t) {
    nm::element_fields(t)
        .field("seconds", &HurtFlash::seconds)
        .field("depth", &HurtFlash::depth)
        .field("color", &HurtFlash::color);
});

void HurtFlash::show(Side from) {
    side_ = from;
    left_ = seconds;
    // Counted where it is seen: one glow, from its side.
    nm::Events::record("feedback.hurt " + std::string(side_name(from)));
}

void HurtFlash::update() {
    // Real time: the glow goes even while the game stops for the pause panel.
    left_ = std::max(0.0f, left_ - nm::Time::unscaled_delta_time());
}

void HurtFlash::draw(nm::UiPainter& painter) {
    if (left_ <= 0.0f || seconds <= 0.0f) {
        return;
    }
    const Frame f = frame();
    const nm::Rect screen = f.rect;
    // Bands that thin out towards the middle: a soft edge from flat quads.
    constexpr int kBands = 16;
    const float fade = left_ / seconds;
    const bool across = side_ == Side::Left || side_ == Side::Right;
    const float reach = depth * (across ? f.scale.x : f.scale.y);
    const float band = reach / kBands;
    for (int i = 0; i < kBands; ++i) {
        const float inward = static_cast<float>(i) * band;
        const float weight = 1.0f - static_cast<float>(i) / kBands;
        nm::Vec4 c = color;
        c.a *= fade * weight * weight / 2.0f;
        // Each band covers the edge up to its own depth, so they pile up thickest at the edge.
        const float extent = inward + band;
        const int axis = across ? 0 : 1;
        nm::Rect r = screen;
        r.size[axis] = extent;
        if (side_ == Side::Right || side_ == Side::Behind) {
            r.position[axis] = screen.max()[axis] - extent;
        }
        painter.add({r, c, nm::UiShape::rect, 0.0f, nullptr, 0});
    }
}
