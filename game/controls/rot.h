#pragma once
// Two buttons that swing the object round by about 50 degrees a press; the swing also picks
// up the object's current rotation, so repeated presses turn a little further each time.

#include "engine/core/component.h"

class rot : public nm::Behaviour {
public:
    static constexpr float kSwing = 50.0f; // degrees

    void left();
    void right();

private:
    void swing(float degrees);
};
