// Running scenarios against a scene: what happens once the game quits, and which object a name
// finds when a live copy and its inactive template share it.

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/qa/scenario.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace nm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The fixture is its own host: runner_ gets *this and calls back into run_frame, load_scene and
// quit below. A test first calls load to make a runtime, then run to play a script against it.
class Runner : public ::testing::Test, public ScenarioHost {
protected:
    // Event counts are shared by the whole process, so they are cleared on both sides of a test to
    // keep one test's app.quit out of another's count.
    Runner() { Events::reset(); }
    ~Runner() override { Events::reset(); }

    // A scene of these objects (a JSON list); the template list comes after them, as in the
    // game's scene files.
    void load(const std::string& objects, const std::string& templates = "[]") {
        // Assigning the new runtime directly would build it while the old one still lived and
        // destroy the old one afterwards. The reset keeps the two from overlapping.
        runtime_.reset(); // the current runtime is the last one made
        // Both arguments are pasted into the JSON as they are, so they must be complete lists,
        // brackets included.
        runtime_ = std::make_unique<Runtime>(folder_.catalogue(
            {R"({"name": "s", "objects": )" + objects + R"(, "templates": )" + templates + "}"}));
        runtime_->load_scene_now(0);
    }
    // Gives 0 when the expectations held and 1 when some failed, however many. A script that
    // cannot be read or carried out throws ScriptError instead. Output gathers in out_ across
    // runs.
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner_.run(parse_scenario(in));
    }

    void run_frame() override {
        runtime_->frame(1.0 / 60.0);
        // The count goes up after the frame has run, so a value of 2 asks for the quit at the end
        // of the second frame. The default of -1 never matches.
        if (++frames_ == quit_on_frame_) {
            runtime_->request_quit(); // as the game's own quit does
        }
    }
    void load_scene(int index) override { runtime_->load_scene_now(index); }
    // Scripts in these tests must keep away from commands that need the preference store.
    PrefStore& prefs() override { throw std::logic_error("no store in these tests"); }
    void quit() override {
        // Counts the runner's calls to the host, which is a different thing from the app.quit
        // events. When the game itself asked first, request_quit is called a second time here, and
        // the tests still expect a single event.
        ++quits_;
        runtime_->request_quit();
        runtime_->shutdown();
    }

    ScopedContext context_;
    ScratchFolder folder_;
    std::unique_ptr<Runtime> runtime_;
    std::ostringstream out_;
    // Declared after out_ because it is built with a reference to it; members are made in this
    // order and destroyed in reverse, so the runner goes before the stream and the runtime it
    // works with.
    ScenarioRunner runner_{*this, out_};
    int frames_ = 0;
    int quit_on_frame_ = -1;
    int quits_ = 0;
};

// The game asks to quit in the second of five frames. The other three are dropped, the runner
// calls the host's quit once, and the two checks still run against what the game left behind.
TEST_F(Runner, ChecksAfterTheGameQuitsSeeTheQuit) {
    load("[]");
    quit_on_frame_ = 2;
    EXPECT_EQ(run("frames 5\nexpect-event \"app.quit\" 1\nexpect-scene 0\n"), 0) << out_.str();
    EXPECT_EQ(frames_, 2) << "no frame runs after the quit";
    EXPECT_EQ(quits_, 1);
    // Just the two expect commands are counted, not "frames 5".
    EXPECT_THAT(out_.str(), HasSubstr("ok: 2 expectations"));
}

TEST_F(Runner, AChecklessQuitOrAMissingOneIsCaught) {
    load("[]");
    EXPECT_EQ(run("frames 3\nexpect-event \"app.quit\" 1\n"), 1);
    EXPECT_THAT(out_.str(), HasSubstr("expected 1, got 0"));
    // Reaching the end of a script is no quit: without a request from the game or a quit command,
    // the host is not told to stop.
    EXPECT_EQ(quits_, 0);

    // The first run left frames_ at 3, so this asks for the quit on the very next frame.
    quit_on_frame_ = frames_ + 1;
    EXPECT_EQ(run("frames 1\nexpect-event \"app.quit\" 0\n"), 1) << "a quit where none may be";
}

TEST_F(Runner, NothingButChecksRunsOnceTheGameHasQuit) {
    for (const char* after : {"frames 1", "seconds 1", "key down Escape", "quit", "scene 0"}) {
        Events::reset();
        load("[]");
        // The round before left its game quit, so each round has a new runtime and a new runner.
        ScenarioRunner runner(*this, out_);
        std::istringstream in(std::string("expect-scene 0\nquit\nexpect-scene 0\n") + after);
        try {
            runner.run(parse_scenario(in));
            ADD_FAILURE() << after << " ran after the quit";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), 4) << after;
            EXPECT_THAT(e.what(), HasSubstr("the game has already quit (line 2)")) << after;
        }
        // Holds for the round with a second quit command too: it is refused before it can log
        // another event.
        EXPECT_EQ(Events::count("app.quit"), 1U);
    }
}

TEST_F(Runner, NamesFindTheLiveObjectBeforeAnInactiveOne) {
    // The inactive Panel comes first in the list, so a search that simply took the first match
    // would fail. Bolt exists just as a template and is found for want of a live one.
    load(R"([{"name": "Panel", "active": false}, {"name": "Panel"},
             {"name": "Box", "position": [1, 2, 3]}])",
         R"([{"name": "Bolt", "position": [9, 9, 9]}])");
    // Templates are inactive; a copy of one is live and comes later in scene order.
    EXPECT_EQ(run("expect-active \"Bolt\" false\nexpect-active \"Panel\" true\n"), 0) << out_.str();
    Object* bolt = scenario_object("Bolt");
    ASSERT_NE(bolt, nullptr);
    Object& copy = instantiate(*bolt, {4, 5, 6}, Quat{1, 0, 0, 0});
    // Compared by address, since both objects carry the same name.
    EXPECT_EQ(scenario_object("Bolt"), &copy);
    // The place command uses the same lookup, so it moves the copy; the positions below show which
    // of the two was touched.
    EXPECT_EQ(run("expect-active \"Bolt\" true\nexpect-position \"Bolt\" 4 5 6 0.001\n"
                  "place \"Bolt\" 7 7 7\n"),
              0)
        << out_.str();
    EXPECT_EQ(copy.transform().position(), Vec3(7, 7, 7));
    EXPECT_EQ(bolt->transform().position(), Vec3(9, 9, 9)) << "the template stays";
}

TEST_F(Runner, RotationsCompareTheShorterWayRoundAndScalesAreLocal) {
    load(R"([{"name": "Sun", "rotation": [359, 0, 0], "scale": [2, 2, 2],
              "children": [{"name": "Hint", "scale": [0, 0, 0]}]}])",
         "[]");
    // From 359 to 1 degree is 2 the short way round, inside the tolerance of 2.5, where plain
    // subtraction would give 358. An axis given as _ is not compared.
    EXPECT_EQ(run("expect-rotation \"Sun\" 1 _ 0 2.5\nexpect-scale \"Hint\" 0 0 0 0\n"), 0)
        << out_.str();
    // The same 2 degrees now exceed 1.5, and the scale is off by 1 in z. Both lines are reported,
    // so a failed check does not stop the script.
    EXPECT_EQ(run("expect-rotation \"Sun\" 1 _ _ 1.5\nexpect-scale \"Sun\" 2 2 1 0.01\n"), 1);
    EXPECT_THAT(out_.str(), HasSubstr("FAIL line 1: expect-rotation \"Sun\" 1 _ _ 1.5: expected "
                                      "(1, _, _), got (359"));
    EXPECT_THAT(out_.str(), HasSubstr("FAIL line 2: expect-scale"));
}

// Five failures in one run, so that the note about inactive objects can be compared with the cases
// that must not have it.
TEST_F(Runner, ANameOnlyAnInactiveObjectCarriesSaysSo) {
    load(R"([{"name": "Box", "position": [1, 2, 3]}])", R"([{"name": "Bolt"}])");
    EXPECT_EQ(run("expect-active \"Bolt\" true\nexpect-position \"Bolt\" 1 1 1 0\n"
                  "expect-text \"Bolt\" \"x\"\nexpect-position \"Box\" 0 0 0 0\n"
                  "expect-active \"Gone\" true\n"),
              1);
    const std::string out = out_.str();
    EXPECT_THAT(out, HasSubstr("FAIL line 1: expect-active \"Bolt\" true: expected true, got false "
                               "(only an inactive object has that name)"));
    EXPECT_THAT(out, HasSubstr("FAIL line 2: expect-position \"Bolt\" 1 1 1 0: expected (1, 1, 1), "
                               "got (0, 0, 0) (only an inactive object has that name)"));
    EXPECT_THAT(out,
                HasSubstr("got no text on the object (only an inactive object has that name)"));
    // The line break straight after the position proves that no note follows for a live object;
    // the missing object below is checked in the same way.
    EXPECT_THAT(out, HasSubstr("FAIL line 4: expect-position \"Box\" 0 0 0 0: expected (0, 0, 0), "
                               "got (1, 2, 3)\n"));
    EXPECT_THAT(out, HasSubstr("FAIL line 5: expect-active \"Gone\" true: expected true, got no "
                               "such object\n"));
}

TEST_F(Runner, CommandsOfOtherSubsystemsAreServedByExtensions) {
    load("[]");
    // The line with tap parses, so the error comes when it is reached, after frame 1 has run.
    try {
        run("frames 1\ntap \"Button\"\n");
        ADD_FAILURE() << "a tap without its extension";
    } catch (const ScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("line 2: tap: not available yet in this build"));
    }
    std::string tapped;
    // The handler writes to a local of this test through a reference, so runner_ must not run a
    // tap once the test body has ended. Word 1 is the first argument; word 0 is "tap".
    runner_.add_extension("tap", [&tapped](const ScenarioCommand& c) { tapped = c.words[1]; });
    // The runner that threw above is used again, so a ScriptError does not leave it unusable.
    EXPECT_EQ(run("tap \"Button\"\n"), 0);
    EXPECT_EQ(tapped, "Button");
    EXPECT_THAT(out_.str(), Not(HasSubstr("FAIL")));
}

} // namespace
} // namespace nm::test
