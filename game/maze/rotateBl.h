#pragma once
// Spins its object about its own up axis a fixed amount every frame: the gun pickup's turn.

#include "engine/core/component.h"

class rotateBl : public nm::Behaviour {
public:
    static constexpr float kDegreesPerFrame = 2.0f;

private:
    void update() override;
};
