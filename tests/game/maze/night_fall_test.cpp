// Night fading in with the clock on a small scene: the fade starts when the clock reaches the
// night half, takes one in-game hour of play (none of it while paused), and goes back at the
// next day; a scene that starts in a half starts fully in it.

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "game/maze/walls.h"
#include "game/state/keys.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/game_texts.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kScene = R"({"objects": [
    {"name": "MovingWall", "components": [{"type": "walls"}, {"type": "NightFall"}]}]})";

class NightFallTest : public ::testing::Test {
protected:
    NightFallTest()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          runtime_(folder_.catalogue({kScene})) {
        context_.use(&store_);
        TextTables::install(&nm::test::game_texts());
    }

    void open(int hour) {
        store_.set_int(keys::d, hour);
        runtime_.load_scene_now(0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }
    float fade() { return runtime_.scene().night_fade(); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PrefStore store_;
    nm::Runtime runtime_;
};

TEST_F(NightFallTest, NightFadesInOverTheFirstHourOfTheNightHalf) {
    open(11);
    frames(399); // the clock's first 399 ticks
    EXPECT_FLOAT_EQ(walls::day, 11.0f);
    EXPECT_FLOAT_EQ(fade(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(walls::day, 12.0f);
    frames(199);
    EXPECT_NEAR(fade(), 0.5f, 1e-3f);
    runtime_.set_time_scale(0.0f);
    frames(300);
    EXPECT_NEAR(fade(), 0.5f, 1e-3f) << "no fading while paused";
    runtime_.set_time_scale(1.0f);
    frames(200);
    EXPECT_NEAR(fade(), 1.0f, 1e-5f);
    frames(100);
    EXPECT_FLOAT_EQ(fade(), 1.0f);
}

TEST_F(NightFallTest, AScenePicksUpTheHalfItStartsInAndDayBreaksAtHourTwentyFour) {
    open(23);
    frames(1);
    EXPECT_FLOAT_EQ(fade(), 1.0f) << "a night start is night at once";
    frames(399);
    EXPECT_FLOAT_EQ(walls::day, 24.0f);
    frames(400);
    EXPECT_FLOAT_EQ(fade(), 0.0f);
    open(5);
    frames(1);
    EXPECT_FLOAT_EQ(fade(), 0.0f);
}

} // namespace
