#pragma once
// A touch area that turns another object a little each time it is pressed.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class LeftRotate : public nm::Behaviour {
public:
    nm::Ref<nm::Object> player;

    static constexpr float kStep = 2.0f; // degrees a press

private:
    void on_pointer_down(const nm::PointerEvent& event) override;
};
