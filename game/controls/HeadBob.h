#pragma once
// The camera's walking sway: a wave through (0, 0), (0.5, 1), (1, 0), (1.5, -1), (2, 0) moves it
// sideways and up from its rest position as the body covers ground.

#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <vector>

namespace nm {
class Transform;
}

class HeadBob {
public:
    float HorizontalBobRange = 0.33f;
    float VerticalBobRange = 0.33f;
    float VerticaltoHorizontalRatio = 1.0f;
    // The wave's points (time, value); the last time is its length.
    std::vector<nm::Vec2> Bobcurve{
        {0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {1.5f, -1.0f}, {2.0f, 0.0f}};

    // The camera's local position now becomes the rest position.
    void Setup(nm::Transform& camera, float bobBaseInterval);
    // Advances the wave by `speed` over `dt` and returns the camera's local position.
    nm::Vec3 DoHeadBob(float speed, float dt);
    // The wave's value at `t` (wrapped into its length): smooth through the points.
    float wave(float t) const;

private:
    nm::Vec3 m_OriginalCameraPosition{0.0f};
    float m_BobBaseInterval = 1.0f;
    float m_CyclePositionX = 0.0f;
    float m_CyclePositionY = 0.0f;
    float m_Time = 2.0f;
};

template <> struct nm::FieldReader<HeadBob> {
    static HeadBob read(const nlohmann::json& j, FieldContext& ctx);
};
