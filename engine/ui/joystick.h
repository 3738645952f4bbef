#pragma once
// The on-screen move stick: while a pointer that went down on it is held, the knob follows it
// within a circle and two named input axes read the knob's offset (a full diagonal has length
// 1); both read 0 once it is let go.

#include "engine/ui/element.h"

#include <optional>
#include <string>

namespace nm {

class Joystick : public UiElement {
public:
    float radius = 100.0f; // knob travel, reference pixels
    std::string axisX = "Horizontal";
    std::string axisY = "Vertical"; // up is positive
    Vec4 baseColor{1.0f, 1.0f, 1.0f, 0.25f};
    Vec4 knobColor{1.0f, 1.0f, 1.0f, 0.6f};
    float knobSize = 100.0f; // diameter, reference pixels
    // A knob this near the centre (a share of the travel) reads 0: a resting thumb stands still.
    float deadZone = 0.1f;

    // The knob's offset from the centre as the axes read it: x right, y up, length at most 1.
    Vec2 value() const { return value_; }

    void draw(UiPainter& painter) override;
    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_drag(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;
    void on_disable() override;

private:
    void follow(Vec2 position);
    void release();

    std::optional<int> pointer_;
    Vec2 value_{0.0f};
};

} // namespace nm
