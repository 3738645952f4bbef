// The frame loop: hook order, fixed steps, scaled time, delayed calls and routines.

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_types.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace nm {
namespace {

using test::journal;

// Writes every hook it sees into the journal; a test may hang extra work on update.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    std::function<void(Recorder&)> on_update;
    std::function<void(Recorder&)> on_start;
    std::vector<float> fixed_deltas;
    int pings = 0;

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override {
        note("start");
        if (on_start) {
            on_start(*this);
        }
    }
    void fixed_update() override {
        note("fixed_update");
        fixed_deltas.push_back(Time::delta_time());
    }
    void update() override {
        note("update");
        if (on_update) {
            on_update(*this);
        }
    }
    void late_update() override { note("late_update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_application_pause(bool paused) override { note(paused ? "paused" : "resumed"); }
    void ping() {
        ++pings;
        note("ping");
    }
    // Queues itself again with no delay while links are left.
    void chain() {
        note("chain");
        if (links > 0) {
            --links;
            invoke("chain", 0.0f);
        }
    }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
    // A public member that is not registered as a handler.
    void unregistered() { note("unregistered"); }
    long links = 0;
};

// The field lets a scene file set the label, as the fixture's scene does with "n". The handler
// names are what invoke() is given as strings.
NM_TEST_TYPE(Recorder, [](auto& t) {
    t.field("label", &Recorder::label)
        .handler("ping", &Recorder::ping)
        .handler("chain", &Recorder::chain);
});

// Logs the engine-side steps of the frame.
class RecordingSubsystem : public Subsystem {
public:
    void begin_frame() override { journal().push_back("sys.begin_frame"); }
    void physics_step(float dt) override {
        journal().push_back("sys.physics_step");
        EXPECT_FLOAT_EQ(dt, kFixedStep);
    }
    void render() override { journal().push_back("sys.render"); }
    void end_frame(double) override { journal().push_back("sys.end_frame"); }
    void scene_unloaded() override { journal().push_back("sys.scene_unloaded"); }
    void scene_loaded(Scene&) override { journal().push_back("sys.scene_loaded"); }
};

// Walks along +Z and turns about Y in every fixed step; may be made in the middle of one.
class Spinner : public Behaviour {
public:
    std::function<void()> on_step;
    void fixed_update() override {
        transform().translate({0.0f, 0.0f, 0.1f}, Space::World);
        transform().rotate({0.0f, 0.3f, 0.0f}, Space::Self);
        // Runs after the move and the turn, so the extra work sees the pose this step has just
        // made.
        if (on_step) {
            on_step();
        }
    }
};
NM_TEST_TYPE(Spinner, [](auto&) {});

// Marks its destruction, so a test can tell that a routine's frame was freed.
struct Guard {
    std::string name;
    // Runs when the routine's frame is destroyed, whether the body reached its end or was stopped
    // during a wait.
    ~Guard() { journal().push_back(name + ".freed"); }
};

// The waits are taken by value because a coroutine keeps its parameters in its own frame, and the
// caller's list is gone by the first resume. The recorder is held by reference and must outlive
// the routine. One entry is written at the start and one after each wait, so n waits give n + 1
// entries if it runs to the end.
Routine timeline(Recorder& r, std::vector<float> waits) {
    Guard g{r.label + ".routine"};
    r.note("routine@" + std::to_string(Time::frame_count()));
    for (float w : waits) {
        // Zero is the mark for a next-frame wait, so a list can mix both kinds of wait.
        if (w == 0.0f) {
            co_await next_frame();
        } else {
            co_await wait_seconds(w);
        }
        r.note("routine@" + std::to_string(Time::frame_count()));
    }
}

class Frames : public ::testing::Test {
protected:
    // The journal is static and outlives each test. This body runs after the members are built, so
    // entries left by an earlier test are gone before the new one begins.
    Frames() { journal().clear(); }

    Recorder& make(const std::string& name) {
        Recorder& r = rt->scene().create_object(name).add_component<Recorder>();
        // Setting the label after add_component is early enough when called between frames,
        // because awake waits for the next frame and so already logs under this name.
        r.label = name;
        return r;
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            rt->frame(dt);
        }
    }
    // Frames until `done` holds, at most `limit`; returns how many ran.
    int frames_until(const std::function<bool()>& done, int limit = 1000) {
        // Counting starts at 1 and the check comes after the frame, so the result is the number of
        // frames run, with the one that made the condition true included. The -1 for giving up
        // cannot match an expected count.
        for (int i = 1; i <= limit; ++i) {
            rt->frame(1.0 / 60.0);
            if (done()) {
                return i;
            }
        }
        return -1;
    }

    // Members are destroyed in reverse order. The folder comes before the runtime because its
    // scene file is written for the runtime's catalogue, and it is removed after the runtime has
    // gone.
    test::ScopedContext context;
    test::ScratchFolder folder;
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(folder.catalogue(
        {R"({"objects": [{"name": "N", "components": [{"type": "Recorder", "label": "n"}]}]})"}));
    RecordingSubsystem sys;
};

TEST_F(Frames, HooksRunInFrameOrder) {
    rt->add_subsystem(sys);
    Recorder& a = make("a");
    make("v");
    Object* victim = rt->scene().find("v");
    int updates = 0;
    a.on_update = [&](Recorder& self) {
        if (++updates == 1) {
            // Both waits equal one frame of this test, so the call and the routine fall due
            // together in frame 2, which shows that calls run before routines.
            self.invoke("ping", 0.02f);
            self.start_routine(timeline(self, {0.02f}));
        } else if (updates == 2) {
            // Both requests are deferred: the victim still updates in this frame, and its
            // on_disable follows the render. It is destroyed ahead of the scene change, so its
            // hooks come before those of "a".
            destroy(*victim);
            rt->load_scene(0);
            self.note("after_load_request");
        }
    };

    // A frame of 0.02 s is exactly one fixed step long, so each frame shows one fixed_update per
    // live component.
    frames(3, 0.02);
    const std::vector<std::string> expected{
        // Frame 1: new components wake and start, then the fixed step and the updates.
        "sys.begin_frame", "a.awake", "a.on_enable", "v.awake", "v.on_enable", "a.start", "v.start",
        "a.fixed_update", "v.fixed_update", "sys.physics_step", "a.update", "a.routine@1",
        "v.update", "a.late_update", "v.late_update", "sys.render", "sys.end_frame",
        // Frame 2: the due call and routine after the updates; destruction, then the load.
        "sys.begin_frame", "a.fixed_update", "v.fixed_update", "sys.physics_step", "a.update",
        "a.after_load_request", "v.update", "a.ping", "a.routine@2", "a.routine.freed",
        "a.late_update", "v.late_update", "sys.render", "v.on_disable", "v.on_destroy",
        "a.on_disable", "a.on_destroy", "sys.scene_unloaded", "sys.scene_loaded", "sys.end_frame",
        // Frame 3: the new scene's objects come alive.
        "sys.begin_frame", "n.awake", "n.on_enable", "n.start", "n.fixed_update",
        "sys.physics_step", "n.update", "n.late_update", "sys.render", "sys.end_frame"};
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(rt->scene().index(), 0);
    // The subsystem is declared after the runtime and so is destroyed first. It has to be taken
    // out before the fixture goes.
    rt->remove_subsystem(sys);
}

// A start that switches off a later component of the same frame (a screen silencing its
// music) keeps that one from starting until it is switched on again.
TEST_F(Frames, ComponentSwitchedOffByAnEarlierStartWaitsToStart) {
    Recorder& a = make("a");
    Recorder& b = make("b");
    Object& c = make("c").object();
    // Components start in the order they were made, so "b" and "c" are awake but not yet started
    // here. One is switched off as a component and the other through its object, to cover both
    // ways.
    a.on_start = [&](Recorder&) {
        b.set_enabled(false);
        c.set_active(false);
    };
    // The second frame shows that the start is held back for as long as the component is off, not
    // just put off by a frame.
    frames(2);
    auto starts = [] {
        return std::count_if(journal().begin(), journal().end(),
                             [](const std::string& e) { return e.ends_with(".start"); });
    };
    EXPECT_EQ(starts(), 1);
    b.set_enabled(true);
    c.set_active(true);
    frames(1);
    EXPECT_EQ(starts(), 3);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "b.start"), 1);
}

struct StepCase {
    double dt;
    int frames;
    int steps;
};

// Frames is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class FixedSteps : public Frames, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, CountMatchesElapsedTime) {
    const auto& c = GetParam();
    Recorder& r = make("r");
    frames(c.frames, c.dt);
    EXPECT_EQ(static_cast<int>(r.fixed_deltas.size()), c.steps);
}

// Each total is a whole number of steps, so a step lost to rounding shows: six frames of 1/60 s
// make 0.1 s, which is 5 steps. With the cap, two frames of 0.5 s count as 0.2 s, which is 10
// steps.
INSTANTIATE_TEST_SUITE_P(Frames, FixedSteps,
                         ::testing::Values(StepCase{0.02, 1, 1}, StepCase{0.02, 10, 10},
                                           StepCase{0.04, 5, 10}, StepCase{0.06, 3, 9},
                                           StepCase{0.1, 4, 20},
                                           // Long frames are capped at 0.1 s.
                                           StepCase{0.5, 2, 10}, StepCase{1.0 / 60.0, 6, 5},
                                           StepCase{1.0 / 60.0, 60, 50}, StepCase{0.01, 10, 5}));

class ScaledFixedSteps : public Frames, public ::testing::WithParamInterface<float> {};

TEST_P(ScaledFixedSteps, StepsFollowScaledTimeAndLastTwoHundredths) {
    const float scale = GetParam();
    Time::set_time_scale(scale);
    Recorder& r = make("r");
    frames(60);
    // Sixty frames make one real second, so the scales 1, 0.5 and 2 give 50, 25 and 100 steps. The
    // 0.5f rounds to the nearest whole number before the cast cuts off the fraction.
    EXPECT_EQ(static_cast<int>(r.fixed_deltas.size()), static_cast<int>(50 * scale + 0.5f));
    // A fixed step is 0.02 s of scaled time, whatever the scale.
    EXPECT_EQ(r.fixed_deltas, std::vector<float>(r.fixed_deltas.size(), kFixedStep));
    EXPECT_FLOAT_EQ(Time::fixed_delta_time(), 0.02f);
    // Read outside a fixed step, delta_time() is the scaled frame time again, not the 0.02 s that
    // the steps saw.
    EXPECT_NEAR(Time::delta_time(), scale / 60.0f, 1e-6f);
    EXPECT_NEAR(Time::unscaled_delta_time(), 1.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(Time::time(), scale, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScaledFixedSteps, ::testing::Values(1.0f, 0.5f, 2.0f));

struct ScaleCase {
    float asked;
    float got;
    bool logged;
};

class TimeScales : public Frames, public ::testing::WithParamInterface<ScaleCase> {};

// 0..100: beyond, a frame would run more fixed steps than the frame can afford, and a negative
// or undefined scale means nothing; a bad value is clamped (NaN keeps the scale) and logged.
TEST_P(TimeScales, StayWithinZeroToAHundred) {
    const ScaleCase& c = GetParam();
    Log::set_capture(false);
    Log::set_capture(true);
    // A valid scale that differs from the default gives the NaN case something to keep. It must
    // not log, or the count below would be one too high.
    Time::set_time_scale(0.5f);
    Time::set_time_scale(c.asked);
    EXPECT_EQ(Time::time_scale(), c.got);
    EXPECT_EQ(Log::count_containing("time scale"), c.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TimeScales,
    ::testing::Values(ScaleCase{0.0f, 0.0f, false}, ScaleCase{1.0f, 1.0f, false},
                      ScaleCase{100.0f, 100.0f, false}, ScaleCase{100.5f, 100.0f, true},
                      ScaleCase{1e9f, 100.0f, true}, ScaleCase{-1.0f, 0.0f, true},
                      ScaleCase{std::numeric_limits<float>::infinity(), 100.0f, true},
                      ScaleCase{std::numeric_limits<float>::quiet_NaN(), 0.5f, true}));

class SmoothFrames : public Frames, public ::testing::WithParamInterface<double> {};

// Whatever the display's rate, what the fixed step moves is drawn further on every frame, between
// the last two stepped poses, and a child is drawn with its parent.
TEST_P(SmoothFrames, SteppedMotionIsDrawnMovingOnEveryFrame) {
    const double dt = GetParam();
    Object& o = rt->scene().create_object("spinner");
    o.add_component<Spinner>();
    Object& child = rt->scene().create_object("child", &o);
    child.transform().set_local_position({1.0f, 0.0f, 0.0f});
    const Transform& t = o.transform();
    // The x part of the turned forward vector grows with the angle up to a quarter turn, so it
    // serves as a measure of how far the drawn rotation has come.
    const auto turned = [](Quat q) { return (q * kForward).x; };
    // At 144 frames a second, three frames make about 0.0208 s, just past the first fixed step, so
    // there is motion to draw before the comparisons begin.
    frames(3, dt);
    float z = t.render_position().z;
    float turn = turned(t.render_rotation());
    for (int i = 0; i < 100; ++i) {
        frames(1, dt);
        // At 144 frames a second a step comes about every third frame, so a pose copied from the
        // last step would stand still in between and fail this strict comparison.
        EXPECT_GT(t.render_position().z, z) << "frame " << i;
        EXPECT_LE(t.render_position().z, t.position().z) << "frame " << i;
        EXPECT_GT(turned(t.render_rotation()), turn) << "frame " << i;
        // The child sits one unit from its parent, and a rigid turn keeps that distance. It would
        // change if the two were drawn at different moments between the steps.
        EXPECT_NEAR(glm::distance(child.transform().render_position(), t.render_position()), 1.0f,
                    1e-4f);
        z = t.render_position().z;
        turn = turned(t.render_rotation());
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, SmoothFrames,
                         ::testing::Values(1.0 / 60.0, 1.0 / 144.0, 1.0 / 30.0));

// Made and placed inside a step, an object has no earlier pose to be drawn from.
TEST_F(Frames, ObjectMadeInAStepIsDrawnWhereItWasPlaced) {
    Object& o = rt->scene().create_object("spinner");
    Object* made = nullptr;
    o.add_component<Spinner>().on_step = [&] {
        if (made == nullptr) {
            made = &rt->scene().create_object("made");
            made->transform().set_position({5.0f, 0.0f, 0.0f});
        }
    };
    // This runs one step and leaves 0.01 s over, half a step. If the new object were blended from
    // the origin, it would be drawn at x = 2.5 instead of 5.
    frames(1, 0.03);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().render_position(), Vec3(5.0f, 0.0f, 0.0f));
}

TEST_F(Frames, TimeScaleZeroStopsScaledWorkButNotUpdates) {
    Recorder& r = make("r");
    // Wakes the recorder without a fixed step, since 1/60 s is less than 0.02 s. The later check
    // that fixed_deltas is empty depends on this.
    frames(1);
    r.invoke("ping", 0.1f);
    r.start_routine(timeline(r, {0.1f}));
    Time::set_time_scale(0.0f);
    journal().clear();
    frames(100);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.update"), 100);
    EXPECT_TRUE(r.fixed_deltas.empty());
    EXPECT_EQ(r.pings, 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.routine.freed"), 0);
    EXPECT_EQ(Time::delta_time(), 0.0f);

    Time::set_time_scale(1.0f);
    // The whole 0.1 s is still to run after the pause, which is 6 frames of 1/60 s. The routine
    // had the same wait and has ended by the same frame.
    EXPECT_EQ(frames_until([&] { return r.pings == 1; }), 6);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.routine.freed"), 1);
    EXPECT_FALSE(r.fixed_deltas.empty());
}

// A full-screen ad and the background each hold the game: coming back from the background
// under an open ad leaves it paused until the ad closes, and each change is told once.
TEST_F(Frames, ThePauseHoldsWhileAnyReasonForItRemains) {
    using Why = Runtime::PauseReason;
    make("r");
    frames(1);
    journal().clear();
    rt->set_paused(true, Why::Overlay);
    rt->set_paused(true, Why::Background);
    EXPECT_TRUE(rt->in_background());
    rt->set_paused(false, Why::Background);
    EXPECT_TRUE(rt->paused()) << "the ad is still open";
    EXPECT_FALSE(rt->in_background());
    rt->set_paused(false, Why::Overlay);
    EXPECT_FALSE(rt->paused());
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.paused", "r.resumed"}));
}

TEST_F(Frames, InvokeFiresOnceAfterItsScaledDelay) {
    Recorder& r = make("r");
    frames(1);
    r.invoke("ping", 2.0f);
    EXPECT_TRUE(r.is_invoking("ping"));
    EXPECT_EQ(frames_until([&] { return r.pings > 0; }), 120) << "2 s at 60 frames a second";
    EXPECT_FALSE(r.is_invoking("ping"));
    // Five more seconds, more than twice the delay, would bring out a call that repeated itself.
    frames(300);
    EXPECT_EQ(r.pings, 1);

    // At half speed the same call takes twice the frames.
    Time::set_time_scale(0.5f);
    r.invoke("ping", 1.0f);
    EXPECT_EQ(frames_until([&] { return r.pings > 1; }), 120);
}

TEST_F(Frames, InvokeIsCancelledWithItsOwner) {
    Recorder& keep = make("keep");
    Recorder& gone = make("gone");
    frames(1);
    keep.invoke("ping", 0.5f);
    keep.invoke("ping", 0.6f);
    // One cancel by name removes both queued pings, not just the earlier one.
    keep.cancel_invoke("ping");
    EXPECT_FALSE(keep.is_invoking("ping"));
    gone.invoke("ping", 0.5f);
    gone.start_routine(timeline(gone, {0.5f}));
    destroy(gone.object());
    // destroy() takes effect in the course of this frame, long before the 0.5 s are up, so the
    // routine is freed while still waiting and not because it finished.
    frames(1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "gone.routine.freed"), 1);
    EXPECT_EQ(rt->scheduler().size(), 0u);
    // Two seconds pass every delay used above, so a call that had survived would show in the
    // counts.
    frames(120);
    EXPECT_EQ(keep.pings, 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "gone.ping"), 0);
}

TEST_F(Frames, ZeroDelayCallsQueuedByACallRunInTheSamePass) {
    Recorder& r = make("r");
    frames(1);
    // Three links make four calls. The first waits 0.5 s, which is 30 frames, and each of the
    // others is queued with no delay by the call before it.
    r.links = 3;
    r.invoke("chain", 0.5f);
    const auto chains = [] { return std::count(journal().begin(), journal().end(), "r.chain"); };
    EXPECT_EQ(frames_until([&] { return chains() > 0; }), 30);
    EXPECT_EQ(chains(), 4) << "the whole chain runs in the frame its first call is due";
    EXPECT_EQ(rt->scheduler().size(), 0u);
}

TEST_F(Frames, EndlessZeroDelayChainYieldsTheFrame) {
    Log::set_capture(false);
    Log::set_capture(true);
    Recorder& r = make("r");
    frames(1);
    r.links = 1'000'000'000;
    r.invoke("chain", 0.0f);
    const auto chains = [] { return std::count(journal().begin(), journal().end(), "r.chain"); };
    // The first call of a pass is not itself a chained one, hence the extra one on top of the
    // limit.
    const auto per_pass = static_cast<long>(Scheduler::kMaxChainedCalls) + 1;
    frames(1);
    EXPECT_EQ(chains(), per_pass);
    frames(1);
    EXPECT_EQ(chains(), 2 * per_pass) << "the chain goes on in the next frame";
    // The call that was over the limit stays queued, and it is what carries the chain into the
    // next frame. Each of the two passes logs the limit once.
    EXPECT_EQ(rt->scheduler().size(), 1u);
    EXPECT_EQ(Log::count_containing("delayed calls chained in one frame"), 2u);
}

TEST_F(Frames, UnknownHandlerIsNotQueued) {
    Recorder& r = make("r");
    frames(1);
    r.invoke("no_such_handler", 0.1f);
    // No frame has run since invoke(), so the name was refused at the call itself and not when the
    // delay ran out.
    EXPECT_EQ(rt->scheduler().size(), 0u);
}

// A delayed call named by member is the registered handler's: the name form sees and cancels it.
TEST_F(Frames, InvokeByMemberIsTheRegisteredHandler) {
    Log::set_capture(false);
    Log::set_capture(true);
    Recorder& r = make("r");
    Recorder& other = make("other");
    frames(1);
    r.invoke(&Recorder::ping, 0.5f);
    EXPECT_TRUE(r.is_invoking("ping"));
    EXPECT_TRUE(r.is_invoking(&Recorder::ping));
    EXPECT_FALSE(r.is_invoking(&Recorder::chain));
    EXPECT_FALSE(other.is_invoking(&Recorder::ping));
    EXPECT_EQ(frames_until([&] { return r.pings > 0; }), 30);
    EXPECT_EQ(other.pings, 0);

    r.invoke(&Recorder::ping, 0.5f);
    r.cancel_invoke(&Recorder::ping);
    EXPECT_FALSE(r.is_invoking("ping"));

    // A member the class did not register is refused with a line that names the class.
    r.invoke(&Recorder::unregistered, 0.1f);
    EXPECT_EQ(rt->scheduler().size(), 0u);
    EXPECT_EQ(Log::count_containing("Recorder that is not one of its registered handlers"), 1u);
    frames(60);
    EXPECT_EQ(r.pings, 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.unregistered"), 0);
}

TEST_F(Frames, RoutineResumesAtTheRightFrames) {
    Recorder& r = make("r");
    Recorder& u = make("u");
    int updates = 0;
    u.on_update = [&](Recorder& self) {
        if (++updates == 1) {
            self.start_routine(timeline(self, {0.0f, 0.0f}));
        }
    };
    frames(1);
    // Started between frames 1 and 2: 0.5 s is 30 frames, a next-frame wait is one more.
    r.start_routine(timeline(r, {0.5f, 0.0f, 0.1f}));
    frames(60);
    auto entries = [](const std::string& label) {
        std::vector<std::string> out;
        for (const auto& e : journal()) {
            // rfind with position 0 can match just at the start, so this is a prefix test. It
            // keeps the "routine@" entries and the "routine.freed" one.
            if (e.rfind(label + ".routine", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    };
    // The waits add up from frame 1: 30 frames for 0.5 s lead to 31, the next-frame wait to 32,
    // and 6 frames for 0.1 s to 38.
    EXPECT_EQ(entries("r"), (std::vector<std::string>{"r.routine@1", "r.routine@31", "r.routine@32",
                                                      "r.routine@38", "r.routine.freed"}));
    // Started inside an update: each next-frame wait lasts until the following frame.
    EXPECT_EQ(entries("u"), (std::vector<std::string>{"u.routine@1", "u.routine@2", "u.routine@3",
                                                      "u.routine.freed"}));
}

TEST_F(Frames, StopRoutinesFreesThemAndKeepsCalls) {
    Recorder& r = make("r");
    frames(1);
    r.start_routine(timeline(r, {0.5f}));
    r.invoke("ping", 0.5f);
    r.stop_routines();
    // The routine is freed inside stop_routines(), before another frame runs.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.routine.freed"), 1);
    // The ping and the stopped routine were both due in frame 31. The ping arriving proves that
    // the time was reached, so the missing routine entry means it was stopped and not merely late.
    frames(31);
    EXPECT_EQ(r.pings, 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.routine@31"), 0);
}

} // namespace
} // namespace nm
