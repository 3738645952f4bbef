// The demo that plays itself: a press ends it there, and every input the bot held is let go.

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/qa/autoplay.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace nm::test {
namespace {

class Autoplay : public ::testing::Test, public ScenarioHost {
protected:
    Autoplay() { runtime_->load_scene_now(0); }

    AutoplayEnd play(const std::string& script) {
        std::istringstream in(script);
        // The look finger the autopilot holds down on the screen.
        Input::set_pointer(9, {800, 300}, true);
        return autoplay(runner_, parse_scenario(in));
    }

    // The host's frame: a person's press arrives with the frame's events, before it runs.
    void run_frame() override {
        if (frames_ + 1 == press_on_frame_) {
            throw TakenOver();
        }
        runtime_->frame(1.0 / 60.0);
        Input::end_frame();
        ++frames_;
    }
    void load_scene(int index) override { runtime_->load_scene_now(index); }
    PrefStore& prefs() override { throw std::logic_error("no store in these tests"); }
    void quit() override { runtime_->request_quit(); }

    static void expect_let_go() {
        EXPECT_FALSE(Input::get_pointer(9)) << "the look finger is still down";
        EXPECT_EQ(Input::get_axis("Vertical"), 0.0f);
        EXPECT_EQ(Input::get_axis("Horizontal"), 0.0f);
    }

    ScopedContext context_;
    ScratchFolder folder_;
    std::unique_ptr<Runtime> runtime_ =
        std::make_unique<Runtime>(folder_.catalogue({R"({"name": "s", "objects": []})"}));
    std::ostringstream out_;
    ScenarioRunner runner_{*this, out_};
    int frames_ = 0;
    int press_on_frame_ = -1;
};

constexpr const char* kDemo = "axis Vertical 1\naxis Horizontal 0.5\nframes 10\n"
                              "axis Horizontal -1\nframes 5\n";

TEST_F(Autoplay, APressEndsTheDemoThereAndLetsGoOfTheInputs) {
    press_on_frame_ = 4;
    EXPECT_EQ(play(kDemo), AutoplayEnd::TakenOver);
    EXPECT_EQ(frames_, 3) << "no frame of the demo runs after the press";
    expect_let_go();
}

TEST_F(Autoplay, ADemoLetsGoAtItsEndAndWhereItCannotGoOn) {
    EXPECT_EQ(play(kDemo), AutoplayEnd::Finished);
    EXPECT_EQ(frames_, 15);
    expect_let_go();

    // A command that cannot act in the state the demo meets ends it, and not the program.
    EXPECT_EQ(play("axis Vertical 1\nframes 2\ntap \"PlayButton\"\nframes 5\n"),
              AutoplayEnd::Stuck);
    EXPECT_EQ(frames_, 17);
    EXPECT_NE(out_.str().find("autoplay stopped: line 3"), std::string::npos) << out_.str();
    expect_let_go();
}

} // namespace
} // namespace nm::test
