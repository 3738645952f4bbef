#pragma once
// The camera's dip on landing: an offset that rises to `BobAmount` over `BobDuration` seconds
// and falls back over the same time, run as a routine of the controller that owns it.

#include "engine/core/registry.h"
#include "engine/core/routine.h"

class LandingDip {
public:
    float BobDuration = 0.15f;
    float BobAmount = 0.1f;

    // How far the camera is lowered now.
    float Offset() const { return m_Offset; }
    // Follows the game time, a frame at a time.
    nm::Routine DoBobCycle();

private:
    float m_Offset = 0.0f;
};

template <> struct nm::FieldReader<LandingDip> {
    static LandingDip read(const nlohmann::json& j, FieldContext& ctx);
};
