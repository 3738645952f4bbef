#pragma once
// A screen area that measures a held finger's drag: how far it moved since the previous frame,
// in screen pixels with y up (a drag up is positive), or (0, 0) while nothing holds it.

#include "engine/core/component.h"
#include "engine/core/math.h"

class fixedTouchField : public nm::Behaviour {
public:
    nm::Vec2 TouchDist{0.0f};
    nm::Vec2 PointerOld{0.0f};
    bool Pressed = false;

    void on_pointer_down(const nm::PointerEvent& event) override;
    void on_pointer_up(const nm::PointerEvent& event) override;

protected:
    int PointerId = 0;

private:
    void update() override;
};
