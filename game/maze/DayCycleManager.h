#pragma once
// A whole day and night in a fixed number of seconds: the sun and the moon turn opposite each
// other, the sky goes from the night sky to the day sky and back, and both lights follow their
// strength curves.

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/render/scene_components.h"

#include <string>

class DayCycleManager : public nm::Behaviour {
public:
    // Below this share of the day sky the moon lights the scene.
    static constexpr float kSunSkyShare = 0.1f;

    float TimeOfDay = 0.0f;    // 0 <= value < 1
    float DayDuration = 30.0f; // seconds of game time for a whole cycle
    nm::Curve SunCurve;
    nm::Curve MoonCurve;
    nm::Curve SkyboxCurve; // 0 the night sky, 1 the day sky
    std::string DaySkybox;
    std::string NightSkybox;
    nm::Ref<nm::Light> Sun;
    nm::Ref<nm::Light> Moon;

private:
    void start() override;
    void update() override;

    float sunIntensity = 0.0f;
    float moonIntensity = 0.0f;
};
