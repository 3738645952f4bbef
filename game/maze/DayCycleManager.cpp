/*
 * Advances one clock, TimeOfDay, and derives both lights and the sky from it in every update.
 * start() must run first, because it stores the lights' scene intensities that update() scales by
 * the curves. A light left null is skipped.
 */
#include "game/maze/DayCycleManager.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

NM_REGISTER(DayCycleManager, [](auto& t) {
    t.field("TimeOfDay", &DayCycleManager::TimeOfDay)
        .field("DayDuration", &DayCycleManager::DayDuration)
        .field("SunCurve", &DayCycleManager::SunCurve)
        .field("MoonCurve", &DayCycleManager::MoonCurve)
        .field("SkyboxCurve", &DayCycleManager::SkyboxCurve)
        .field("DaySkybox", &DayCycleManager::DaySkybox)
        .field("NightSkybox", &DayCycleManager::NightSkybox)
        .field("Sun", &DayCycleManager::Sun)
        .field("Moon", &DayCycleManager::Moon);
});

void DayCycleManager::start() {
    if (Sun != nullptr) {
        // Kept because update() overwrites the intensity; scaling the light's own value again each
        // frame would compound.
        sunIntensity = Sun->intensity;
    }
    if (Moon != nullptr) {
        moonIntensity = Moon->intensity;
    }
}

void DayCycleManager::update() {
    TimeOfDay += nm::Time::delta_time() / DayDuration;
    // Subtracting instead of resetting keeps the overshoot: 1.01 becomes 0.01. One subtraction is
    // enough while a frame is shorter than DayDuration.
    if (TimeOfDay >= 1.0f) {
        TimeOfDay -= 1.0f;
    }
    const float s = SkyboxCurve.evaluate(TimeOfDay);
    nm::Scene& scene = object().scene();
    scene.set_sky_mix(NightSkybox, DaySkybox, s);
    // The ambient light is taken from the sky every frame, so it follows the mix by itself.
    scene.set_sun_source(s > kSunSkyShare ? Sun : Moon);
    // At TimeOfDay 0.25 the sun is at 90 degrees and the moon at 270.
    const float degrees = TimeOfDay * 360.0f;
    if (Sun != nullptr) {
        Sun->transform().set_local_euler_angles({degrees, 180.0f, 0.0f});
        Sun->intensity = sunIntensity * SunCurve.evaluate(TimeOfDay);
    }
    if (Moon != nullptr) {
        Moon->transform().set_local_euler_angles({degrees + 180.0f, 180.0f, 0.0f});
        Moon->intensity = moonIntensity * MoonCurve.evaluate(TimeOfDay);
    }
}
