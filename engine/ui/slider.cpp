/*
 * Maps a pointer's x along the bar to a value, and the value back to a fraction for drawing.
 * Presses and drags both go through follow, which stores its result with set_value, while pointer_
 * remembers the last press for let_go.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace nm {

void Slider::set_value(float v) {
    // std::clamp needs its lower bound first, and the bounds may be reversed: with minValue 10 and
    // maxValue 0 the range is 0 to 10, and the left edge still gives 10.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    value = wholeNumbers ? std::round(v) : v;
}

float Slider::normalized_value() const {
    // A value of 5 between 0 and 20 gives 0.25. Equal bounds give 0 instead of dividing by zero,
    // and clamp01 covers values written directly.
    return maxValue != minValue ? clamp01((value - minValue) / (maxValue - minValue)) : 0.0f;
}

void Slider::follow(const PointerEvent& event) {
    if (!interactable) {
        return;
    }
    const Rect r = screen_rect();
    const float t = r.size.x > 0.0f ? clamp01((event.position.x - r.position.x) / r.size.x) : 0.0f;
    set_value(lerp(minValue, maxValue, t));
}

bool Slider::let_go() const {
    return Input::get_pointer_up(pointer_);
}

void Slider::on_pointer_down(const PointerEvent& event) {
    pointer_ = event.pointer_id;
    follow(event);
}

void Slider::on_pointer_drag(const PointerEvent& event) {
    follow(event);
}

void Slider::draw(UiPainter& painter) {
    const Frame f = frame();
    const float t = normalized_value();
    painter.add({f.rect, backgroundColor, UiShape::rect, 0.0f, nullptr, 0});
    painter.add({Rect{f.rect.position, {f.rect.size.x * t, f.rect.size.y}}, fillColor,
                 UiShape::rect, 0.0f, nullptr, 0});
    const float d = handleSize * f.scale.y;
    const Vec2 at(f.rect.position.x + f.rect.size.x * t, f.rect.center().y);
    painter.add(
        {Rect{at - Vec2(d * 0.5f), Vec2(d)}, handleColor, UiShape::circle, 0.0f, nullptr, 0});
}

NM_REGISTER(Slider, [](auto& t) {
    element_fields(t)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .field("handleSize", &Slider::handleSize);
});

} // namespace nm
