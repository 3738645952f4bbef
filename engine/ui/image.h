#pragma once
// A flat coloured quad, rectangle, rounded rectangle or circle: the face of buttons, bars,
// backgrounds and invisible touch areas (alpha 0 still takes pointers).

#include "engine/ui/element.h"

namespace nm {

class Image : public UiElement {
public:
    Vec4 color{1.0f};
    UiShape shape = UiShape::rect;
    float cornerRadius = 0.0f; // reference pixels, for the rounded shape

    // The colour drawn now: the colour times the tint of a Button on the same object.
    Vec4 shown_color() const;
    void draw(UiPainter& painter) override;
};

// A background behind a group of elements; it takes the pointers that land on it, so that what
// lies behind an open panel cannot be pressed.
class Panel : public Image {
public:
    Panel() { color = Vec4(0.0f, 0.0f, 0.0f, 0.6f); }
};

} // namespace nm
