#include "game/controls/fixedTouchField.h"

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_event.h"

NM_REGISTER(fixedTouchField, [](auto&) {});

void fixedTouchField::update() {
    if (!Pressed) {
        TouchDist = nm::Vec2(0.0f);
        return;
    }
    // The finger that pressed the field, found by its id; the mouse when it was the mouse.
    const nm::Pointer* p = nm::Input::pointer(PointerId);
    const nm::Vec2 now = p != nullptr ? p->position : nm::Input::mouse_position();
    TouchDist = nm::Vec2(now.x - PointerOld.x, PointerOld.y - now.y);
    PointerOld = now;
}

void fixedTouchField::on_pointer_down(const nm::PointerEvent& event) {
    Pressed = true;
    PointerId = event.pointer_id;
    PointerOld = event.position;
}

void fixedTouchField::on_pointer_up(const nm::PointerEvent& event) {
    // Another finger that pressed the field too leaves the one that measures alone.
    if (event.pointer_id == PointerId) {
        Pressed = false;
    }
}
