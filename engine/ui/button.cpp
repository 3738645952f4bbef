/*
 * Turns pointer events into a count of presses, a tint and runs of the scene's bindings. The count
 * follows downs and ups even while interactable is off, so it stays balanced if the flag changes
 * in mid-press. JoyButton ties a named input button to that count, which makes the order of its
 * base calls matter.
 */
#include "engine/ui/button.h"

#include "engine/input/input.h"

#include <algorithm>

namespace nm {

namespace {

// A copy, because a handler may change the list; a binding whose target is gone does nothing.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is the point
void run(std::vector<HandlerBinding> bindings) {
    for (const HandlerBinding& b : bindings) {
        b();
    }
}

} // namespace

Vec4 Button::tint() const {
    if (!interactable) {
        return disabledColor;
    }
    return pressed() ? pressedColor : normalColor;
}

void Button::on_pointer_down(const PointerEvent& /*event*/) {
    ++presses_;
    if (interactable) {
        Ui::play_sound(clickSound);
        run(onPointerDown);
    }
}

void Button::on_pointer_up(const PointerEvent& /*event*/) {
    // An up can follow on_disable(), which has already zeroed the count; going below zero would
    // make the next press read as not pressed.
    presses_ = std::max(0, presses_ - 1);
    if (interactable) {
        run(onPointerUp);
    }
}

void Button::on_pointer_click(const PointerEvent& /*event*/) {
    if (interactable) {
        run(onClick);
    }
}

void Button::on_disable() {
    presses_ = 0;
}

void JoyButton::on_pointer_down(const PointerEvent& event) {
    Button::on_pointer_down(event);
    Input::set_button(button, true);
}

void JoyButton::on_pointer_up(const PointerEvent& event) {
    Button::on_pointer_up(event);
    // Checked after the base call has counted this pointer out: with two fingers down, the first
    // up leaves 1 and the input stays held.
    if (!pressed()) {
        Input::set_button(button, false);
    }
}

void JoyButton::on_disable() {
    // Must precede the base call, which zeroes the count that pressed() reads; otherwise the input
    // would stay down.
    if (pressed()) {
        Input::set_button(button, false);
    }
    Button::on_disable();
}

template <class T> TypeBuilder<T>& button_fields(TypeBuilder<T>& t) {
    return t.field("interactable", member_of<T>(&Button::interactable))
        .field("normalColor", member_of<T>(&Button::normalColor))
        .field("pressedColor", member_of<T>(&Button::pressedColor))
        .field("disabledColor", member_of<T>(&Button::disabledColor))
        .field("onClick", member_of<T>(&Button::onClick))
        .field("onPointerDown", member_of<T>(&Button::onPointerDown))
        .field("onPointerUp", member_of<T>(&Button::onPointerUp))
        .field("clickSound", member_of<T>(&Button::clickSound));
}

NM_REGISTER(Button, [](auto& t) { button_fields(t); });
NM_REGISTER(JoyButton, [](auto& t) { button_fields(t).field("button", &JoyButton::button); });

} // namespace nm
