#pragma once
// A horizontal bar showing a value between two bounds; a pointer pressed on it sets the value
// from where it is along the bar's width, as it moves.

#include "engine/input/input.h"
#include "engine/ui/element.h"

namespace nm {

class Slider : public UiElement {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f; // scripts write it directly; drawing and dragging keep it in bounds
    bool wholeNumbers = false;
    bool interactable = true;
    Vec4 backgroundColor{0.2f, 0.2f, 0.2f, 0.8f};
    Vec4 fillColor{0.9f, 0.9f, 0.9f, 1.0f};
    Vec4 handleColor{1.0f};
    float handleSize = 0.0f; // diameter in reference pixels; 0 draws no handle

    // Sets the value clamped to the bounds, rounded when wholeNumbers.
    void set_value(float v);
    // Where the value sits between the bounds, 0 to 1.
    float normalized_value() const;
    // The finger that last pressed the bar lifted this frame (the primary one before any press).
    bool let_go() const;

    void draw(UiPainter& painter) override;
    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_drag(const PointerEvent& event) override;

private:
    void follow(const PointerEvent& event);

    int pointer_ = kPrimaryPointer;
};

} // namespace nm
