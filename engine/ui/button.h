#pragma once
// Buttons: a press target over the element on the same object (usually an Image, which shows
// the tint), running the scene's handler bindings on pointer down, up and click.

#include "engine/ui/element.h"

#include <string>
#include <vector>

namespace nm {

class Button : public Component {
public:
    bool interactable = true;
    Vec4 normalColor{1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<HandlerBinding> onClick;
    std::vector<HandlerBinding> onPointerDown;
    std::vector<HandlerBinding> onPointerUp;
    // Played when a finger presses the button; empty for silence.
    std::string clickSound = "click";

    // Held by at least one pointer that went down on it.
    bool pressed() const { return presses_ > 0; }
    // What the image on the same object is multiplied by now.
    Vec4 tint() const;

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;
    void on_pointer_click(const PointerEvent& event) override;
    void on_disable() override;

private:
    int presses_ = 0;
};

// An on-screen button of the stick's family: holds a named input button ("Jump") down while a
// pointer holds it, and is a Button for tint and bindings.
class JoyButton : public Button {
public:
    std::string button = "Jump";

    // The stick's buttons make the sounds of what they do, not a click.
    JoyButton() { clickSound.clear(); }

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;
    void on_disable() override;
};

} // namespace nm
