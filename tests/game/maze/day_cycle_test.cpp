// The thirty-second day on a small scene: the lights turn opposite each other, their strength
// follows the curves from the strength the scene gave them, the sky mixes the two skies by its
// curve and the moon takes over the lighting when the day sky's share is small.

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/scene_components.h"
#include "game/maze/DayCycleManager.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>

namespace {

// The sky's share of day is 1 for the first half of the cycle and 0 for the second.
constexpr const char* kScene = R"({"objects": [
    {"name": "Sun", "components": [{"type": "Light", "intensity": 2}]},
    {"name": "Moon", "components": [{"type": "Light", "intensity": 0.5}]},
    {"name": "Cycle", "components": [{"type": "DayCycleManager", "DayDuration": 30,
        "DaySkybox": "day", "NightSkybox": "night", "Sun": "Sun", "Moon": "Moon",
        "SunCurve": [[0, 0], [0.5, 1]], "MoonCurve": [[0.5, 0], [1, 1]],
        "SkyboxCurve": [[0.49, 1], [0.5, 0]]}]}]})";

class DayCycleTest : public ::testing::Test {
protected:
    DayCycleTest() : runtime_(folder_.catalogue({kScene})) {
        runtime_.load_scene_now(0);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }
    nm::Light& light(const char* name) {
        return *runtime_.scene().find(name)->get_component<nm::Light>();
    }
    DayCycleManager& cycle() { return *runtime_.scene().find_component<DayCycleManager>(); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::Runtime runtime_;
};

TEST_F(DayCycleTest, AQuarterDayPutsTheSunOverheadAndTheMoonBelow) {
    frames(449); // 7.5 seconds with the first
    EXPECT_NEAR(cycle().TimeOfDay, 0.25f, 1e-4f);
    // Straight down from above and straight up from below, both under a half turn about Y.
    EXPECT_NEAR(light("Sun").transform().forward().y, -1.0f, 1e-3f);
    EXPECT_NEAR(light("Moon").transform().forward().y, 1.0f, 1e-3f);
    EXPECT_NEAR(light("Sun").intensity, 2.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(light("Moon").intensity, 0.0f, 1e-6f);
    const nm::Scene& scene = runtime_.scene();
    EXPECT_EQ(scene.sky_mix().night, "night");
    EXPECT_EQ(scene.sky_mix().day, "day");
    EXPECT_FLOAT_EQ(scene.sky_mix().day_share, 1.0f);
    EXPECT_EQ(scene.sun_source(), &light("Sun"));
}

TEST_F(DayCycleTest, AtNightTheMoonLightsTheSceneAndAfterThirtySecondsAllIsAsBefore) {
    const nm::Quat sun_start = light("Sun").transform().rotation();
    frames(1350); // three quarters of the day
    EXPECT_NEAR(cycle().TimeOfDay, 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(runtime_.scene().sky_mix().day_share, 0.0f);
    EXPECT_EQ(runtime_.scene().sun_source(), &light("Moon"));
    EXPECT_NEAR(light("Moon").intensity, 0.5f * 0.5f, 1e-3f);
    EXPECT_NEAR(light("Sun").intensity, 2.0f, 1e-3f) << "held after the curve's last key";
    frames(450);
    EXPECT_NEAR(cycle().TimeOfDay, 1.0f / 1800.0f, 1e-4f) << "wrapped past 1";
    EXPECT_NEAR(glm::angle(light("Sun").transform().rotation() * glm::inverse(sun_start)), 0.0f,
                1e-3f);
    EXPECT_EQ(runtime_.scene().sun_source(), &light("Sun"));
}

} // namespace
