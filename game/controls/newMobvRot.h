#pragma once
// Turning in fixed steps from two buttons, and a menu button that shows the loading object
// before it goes back to the main menu.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class newMobvRot : public nm::Behaviour {
public:
    nm::Ref<nm::Object> load;

    static constexpr float kStep = 4.0f; // degrees a press

    void rightrotate();
    void leftrotate();
    void m();
    void home();
};
