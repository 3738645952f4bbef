#pragma once
// Slides its object over the ground plane by the stick axes, a fixed step a frame, and turns
// it to face the way the stick points.

#include "engine/core/component.h"
#include "engine/core/math.h"

class FloatingPlayer2DController : public nm::Behaviour {
public:
    nm::Vec3 moveVec{0.0f}; // this frame's stick, on the ground plane

    static constexpr float kStepDivisor = 6.0f;   // a full stick moves a sixth of a unit a frame
    static constexpr float kTurnThreshold = 1.0f; // degrees off world forward
    static constexpr float kMaxTurn = 3.0f;       // radians a frame

private:
    void update() override;
};
