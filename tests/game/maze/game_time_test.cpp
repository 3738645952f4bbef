// Rules of the maze that run on game time, on small scenes: the slow health drain (half speed at
// half the time scale), the end of a run below 5 health (not at 5), and the sun's saved angle,
// stored every five seconds as whole degrees cut down (a continued run never starts the sun
// ahead of where it was).

#include "engine/core/runtime.h"
#include "engine/prefs/pref_store.h"
#include "game/maze/health.h"
#include "game/maze/light.h"
#include "game/state/keys.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int kHealthScene = 0;
constexpr int kSunScene = 1;

class GameTimeTest : public ::testing::Test {
protected:
    GameTimeTest()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          runtime_(folder_.catalogue(
              {R"({"objects": [{"name": "Player", "components": [{"type": "health",
                   "gameId": "1234567"}]}]})",
               R"({"objects": [{"name": "Sun", "components": [{"type": "light"}]}]})"})) {
        context_.use(&store_);
    }

    // A maze entered with `saved` health to resume.
    void open_with_health(float saved) {
        store_.set_int(keys::Value1, health::kSaved);
        store_.set_float(keys::Health, saved);
        runtime_.load_scene_now(kHealthScene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PrefStore store_;
    nm::Runtime runtime_;
};

TEST_F(GameTimeTest, TheHealthDrainRunsOnGameTime) {
    struct Case {
        float time_scale;
        float drained_per_second; // 50 steps a second of game time, 0.001 each, times the scale
    };
    for (const Case c : {Case{1.0f, 0.05f}, Case{0.5f, 0.0125f}, Case{0.25f, 0.003125f}}) {
        open_with_health(10.0f);
        frames(1);
        runtime_.set_time_scale(c.time_scale);
        const float before = health::health1;
        frames(600);
        EXPECT_NEAR(before - health::health1, 10.0f * c.drained_per_second, 1e-3f)
            << "time scale " << c.time_scale;
        runtime_.set_time_scale(1.0f);
    }
}

TEST_F(GameTimeTest, TheRunEndsBelowFiveHealthNotAtFive) {
    // 5.001 less one step's 0.001 is 5 exactly in a float.
    open_with_health(5.001f);
    do {
        frames(1); // the first one wakes the scene, which reads the saved health
    } while (health::health1 > 5.0f);
    ASSERT_EQ(health::health1, 5.0f);
    EXPECT_EQ(store_.get_int(keys::Value1), health::kSaved) << "died at 5";
    while (health::health1 >= 5.0f) {
        frames(1);
    }
    EXPECT_EQ(store_.get_int(keys::Value1), health::kDied) << "lived on below 5";
}

TEST_F(GameTimeTest, TheSavedSunAngleIsCutDownToWholeDegrees) {
    runtime_.load_scene_now(kSunScene);
    frames(1);
    ASSERT_EQ(store_.get_int(keys::lastSavedDeg), 90);
    // At 0.7 of the speed the five seconds end after 429 frames of 0.03 degrees: 102.87.
    runtime_.set_time_scale(0.7f);
    const light& sun = *runtime_.scene().find_component<light>();
    while (store_.get_int(keys::lastSavedDeg) == 90) {
        frames(1);
    }
    const float tracked = sun.currDeg;
    ASSERT_GE(tracked - std::floor(tracked), 0.5f) << tracked << ": a case rounding would pass";
    EXPECT_EQ(store_.get_int(keys::lastSavedDeg), static_cast<int>(std::floor(tracked)));
}

} // namespace
