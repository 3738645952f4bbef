/*
 * Turns the position of one captured pointer into an offset of length at most 1 and writes it to
 * two named input axes. The first press captures the pointer; drags and releases count only when
 * their id matches, so a second finger can neither move nor drop the knob. The offset is kept with
 * y up, as the axes read it, and draw flips it back to screen form.
 */
#include "engine/ui/joystick.h"

#include "engine/input/input.h"

namespace nm {

void Joystick::follow(Vec2 position) {
    const Frame f = frame();
    const float reach = radius * f.scale.y;
    // With radius 100 and scale 0.5 the reach is 50, so a pointer 25 pixels right of centre gives
    // 0.5. A reach of 0 reads as centred instead of dividing by zero.
    Vec2 v = reach > 0.0f ? (position - f.rect.center()) / reach : Vec2(0.0f);
    const float length = glm::length(v);
    if (length > 1.0f) {
        v /= length;
    } else if (length < deadZone) {
        v = Vec2(0.0f);
    }
    value_ = Vec2(v.x, -v.y);
    Input::set_axis(axisX, value_.x);
    Input::set_axis(axisY, value_.y);
}

void Joystick::release() {
    pointer_.reset();
    value_ = Vec2(0.0f);
    Input::set_axis(axisX, 0.0f);
    Input::set_axis(axisY, 0.0f);
}

void Joystick::on_pointer_down(const PointerEvent& event) {
    if (!pointer_) {
        pointer_ = event.pointer_id;
        follow(event.position);
    }
}

// Written every frame while held, so that the stick wins over any other source of the axes.
void Joystick::on_pointer_drag(const PointerEvent& event) {
    if (pointer_ == event.pointer_id) {
        follow(event.position);
    }
}

void Joystick::on_pointer_up(const PointerEvent& event) {
    if (pointer_ == event.pointer_id) {
        release();
    }
}

// Letting go here frees pointer_; while it is set, on_pointer_down ignores new presses.
void Joystick::on_disable() {
    if (pointer_) {
        release();
    }
}

void Joystick::draw(UiPainter& painter) {
    const Frame f = frame();
    painter.add({f.rect, baseColor, UiShape::circle, 0.0f, nullptr, 0});
    const Vec2 knob = f.rect.center() + Vec2(value_.x, -value_.y) * radius * f.scale.y;
    const float d = knobSize * f.scale.y;
    painter.add(
        {Rect{knob - Vec2(d * 0.5f), Vec2(d)}, knobColor, UiShape::circle, 0.0f, nullptr, 0});
}

NM_REGISTER(Joystick, [](auto& t) {
    element_fields(t)
        .field("radius", &Joystick::radius)
        .field("axisX", &Joystick::axisX)
        .field("axisY", &Joystick::axisY)
        .field("baseColor", &Joystick::baseColor)
        .field("knobColor", &Joystick::knobColor)
        .field("knobSize", &Joystick::knobSize)
        .field("deadZone", &Joystick::deadZone);
});

} // namespace nm
