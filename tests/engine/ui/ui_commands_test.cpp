// The scenario commands tap, hold, release, drag and finger, driving the frame loop.

#include "engine/qa/ui_commands.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gmock/gmock.h>
#include <sstream>
#include <stdexcept>

namespace nm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Serves as both the test fixture and the host of its own ScenarioRunner: the script's frames come
// back through run_frame(), which counts them in frames_ and then steps the game. The frame that
// load() runs calls frame() directly, so counting starts at zero for each test.
class Commands : public UiFixture, public ScenarioHost {
protected:
    void SetUp() override {
        // A click on Fire Button calls hit_with(3) on Target, which journals "target.hit3"; a
        // press calls hold(), which only sets held_flag and journals nothing.
        load(R"([{"name": "Target", "components": [{"type": "Probe", "label": "target"}]},
                 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Look", "components": [{"type": "Image", "color": [0, 0, 0, 0],
                     "anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0]},
                     {"type": "Probe", "label": "look"}]},
                   {"name": "Fire Button", "components": [{"type": "Image",
                     "position": [300, 0], "size": [120, 120]},
                     {"type": "Button",
                      "onClick": [{"object": "Target", "handler": "Probe.hit_with", "arg": 3}],
                      "onPointerDown": [{"object": "Target", "handler": "Probe.hold"}]}]},
                   {"name": "Stick", "components": [{"type": "Joystick", "radius": 100,
                     "position": [-500, 150], "size": [200, 200]}]},
                   {"name": "Bar", "components": [{"type": "Slider", "position": [-300, -250],
                     "size": [400, 40]}]}]}])");
        // Frames run inside the interface commands go through run_frame() too, so frames_ covers
        // them as well as those of the "frames" command.
        add_ui_commands(runner_, [this] { run_frame(); });
    }
    // Each call parses a new scenario, so error lines count from 1 again, while held fingers and
    // frames_ carry over between calls in one test. A ScriptError passes through to the caller.
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner_.run(parse_scenario(in));
    }

    void run_frame() override {
        ++frames_;
        frame();
    }
    void load_scene(int index) override { runtime_->load_scene_now(index); }
    PrefStore& prefs() override { throw std::logic_error("no store in these tests"); }
    void quit() override {}

    std::ostringstream out_;
    // Built from out_, so it must stay declared after it.
    ScenarioRunner runner_{*this, out_};
    int frames_ = 0;
};

TEST_F(Commands, TapReachesTheButtonsHandlerOverTwoFrames) {
    EXPECT_EQ(run("tap \"Fire Button\""), 0);
    // One frame sees the press and one the lift; the click comes with the lift.
    EXPECT_EQ(frames_, 2);
    EXPECT_THAT(journal(), ElementsAre("target.hit3"));
    EXPECT_FALSE(element<Button>("Fire Button").pressed());
    EXPECT_FALSE(Input::get_pointer(0));
}

TEST_F(Commands, HoldKeepsTheButtonDownUntilRelease) {
    Probe& target = element<Probe>("Target");
    run("hold \"Fire Button\"\nframes 3");
    // All three come from "frames 3": hold itself runs none.
    EXPECT_EQ(frames_, 3);
    EXPECT_TRUE(element<Button>("Fire Button").pressed());
    EXPECT_TRUE(target.held_flag);
    EXPECT_TRUE(journal().empty()) << "no click while held";
    run("release");
    EXPECT_EQ(frames_, 4);
    EXPECT_FALSE(element<Button>("Fire Button").pressed());
    // Probe::update() clears it when the primary pointer goes up, within the frame that release
    // runs.
    EXPECT_FALSE(target.held_flag) << "the script cleared its flag on the release";
    EXPECT_THAT(journal(), ElementsAre("target.hit3"));
    run("release"); // nothing held: just a frame
    EXPECT_EQ(frames_, 5);
}

TEST_F(Commands, DragMovesTheFingerEachFrameThenLifts) {
    auto& stick = element<Joystick>("Stick");
    // Six moves of 25 make 150, past the stick's radius of 100.
    run("drag Stick 25 0 6");
    EXPECT_EQ(frames_, 8) << "down, six moves, up";
    EXPECT_EQ(Input::get_axis("Horizontal"), 0.0f) << "zero once lifted";
    EXPECT_EQ(stick.value(), Vec2(0.0f));

    run("drag Bar 20 0 5");
    // The press at the bar's centre gives 0.5; five moves of 20 add 100 of its 400 width, so 0.75.
    EXPECT_NEAR(element<Slider>("Bar").value, 0.5f + 100.0f / 400.0f, 1e-5);

    // The touch field's side sees the finger's id, position and the drag as a touch.
    journal().clear();
    run("drag Look -10 5 3");
    EXPECT_THAT(journal(), ElementsAre("look.down#0", "look.up#0", "look.click#0"));
    // Three moves of (-10, 5) add up to (-30, 15), and the lift happens there rather than back at
    // the start.
    EXPECT_EQ(element<Probe>("Look").last_position, centre("Look") + Vec2(-30, 15));
}

TEST_F(Commands, NameTheObjectThatIsNoElement) {
    // Target exists but has no interface element, Nowhere does not exist, and Canvas carries only
    // the Canvas component.
    for (const char* script : {"tap Target", "hold Nowhere", "drag Canvas 1 1 1"}) {
        try {
            run(script);
            ADD_FAILURE() << script;
        } catch (const ScriptError& e) {
            // Drops the command word, then anything after the name: "drag Canvas 1 1 1" becomes
            // "Canvas 1 1 1", then "Canvas". With no second space, find gives npos and substr
            // keeps the whole rest.
            const std::string name = std::string(script).substr(std::string(script).find(' ') + 1);
            const std::string object = name.substr(0, name.find(' '));
            EXPECT_THAT(e.what(), HasSubstr('"' + object + '"'));
            EXPECT_EQ(e.line(), 1);
        }
    }
}

TEST_F(Commands, FingersGoDownMoveAndLiftEachByItsId) {
    auto& stick = element<Joystick>("Stick");
    // Finger 2 holds the stick while finger 0 presses the button; each keeps its own element.
    EXPECT_EQ(run("finger down 2 Stick\nfinger move 2 10 0 5"), 0);
    EXPECT_EQ(frames_, 5) << "down runs no frame, each move one";
    // Five moves of 10 give 50 of the radius 100.
    EXPECT_FLOAT_EQ(stick.value().x, 0.5f);
    run("finger down 0 \"Fire Button\"\nframes 1");
    EXPECT_TRUE(element<Button>("Fire Button").pressed());
    run("finger up 0");
    // The five moves, the one explicit frame and the lift.
    EXPECT_EQ(frames_, 7) << "up runs one frame";
    EXPECT_THAT(journal(), ElementsAre("target.hit3"));
    EXPECT_FLOAT_EQ(stick.value().x, 0.5f) << "the stick's finger is still down";
    EXPECT_TRUE(Input::get_pointer(2));
    // Finger 0 is the one that release lets go of; finger 2 lifts where it is.
    run("finger down 0 Look\nrelease");
    EXPECT_FALSE(Input::get_pointer(0));
    run("finger up 2");
    EXPECT_EQ(stick.value(), Vec2(0.0f));
    // Look saw only finger 0, pressed and released at its centre; the lift of finger 2 went to the
    // stick.
    EXPECT_EQ(element<Probe>("Look").last_position, centre("Look"));
}

TEST_F(Commands, BadFingerLinesAreScriptErrorsWithTheirLine) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"finger down 10 Stick", "0 to 9"},
        {"finger down -1 Stick", "a count"},
        {"finger down one Stick", "\"one\""},
        {"finger up 3", "finger 3 is not down"},
        {"finger move 4 1 1 1", "finger 4 is not down"},
        {"finger down 1 Stick\nfinger move 1 x 0 2", "\"x\""},
        {"finger down 1 Stick\nfinger move 1 1 0 -2", "a count"},
        {"finger down 1 Stick\nfinger down 1 Bar", "already down"},
        {"finger down 1 Nowhere", "\"Nowhere\""},
        {"finger down 1", "wrong number of arguments"},
        {"finger lift 1", "unknown command \"finger\""},
    };
    for (const auto& k : cases) {
        // A case can end with its finger still down; without the reset, the next "finger down 1"
        // would report "already down" instead of its own error.
        Input::reset();
        try {
            run(k.script);
            ADD_FAILURE() << k.script;
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr(k.message)) << k.script;
            EXPECT_EQ(e.line(), std::string(k.script).find('\n') == std::string::npos ? 1 : 2)
                << k.script;
        }
    }
}

} // namespace
} // namespace nm::test
