#pragma once
// Walks its object forward at 10 units a second while a finger holds the forward button.

#include "engine/core/component.h"

class lastromrot : public nm::Behaviour {
public:
    static constexpr float kSpeed = 10.0f;

    void MoveForward1();

private:
    void update() override;

    bool ismove = false;
    bool isrun = false;
};
