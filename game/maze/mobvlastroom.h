#pragma once
// The last room's held turn, forward and back buttons, moving their own object a fixed amount
// per frame; letting go of the screen lets go of them all.

#include "engine/core/component.h"

class mobvlastroom : public nm::Behaviour {
public:
    static constexpr float kTurn = 2.5f; // degrees per frame
    static constexpr float kStep = 0.1f; // units per frame

    float y = 0.0f;

    void leftLR();
    void rightLR();
    void moveForward();
    void reverseMove();

private:
    void update() override;

    bool leftRR = false;
    bool rightRR = false;
    bool run = false;
    bool backM = false;
};
