// The first-person body on a small floor scene, through the real loader, frame loop and
// physics: look by drag, the pitch limits, the stick's length, the home scene's axes, the run
// toggle, its sounds and the bodies it pushes.

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/controls/FirstPersonController.h"
#include "game/controls/mobv.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* kFloor = R"({"name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})";

// The body stands at `y`, facing +Z.
std::string body(float y) {
    return R"({"name": "Player", "position": [0, )" + std::to_string(y) + R"(, 0], "components": [
      {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "AudioSource"},
      {"type": "FirstPersonController", "m_WalkSpeed": 5, "m_RunSpeed": 10,
       "m_StickToGroundForce": 10, "m_GravityMultiplier": 2, "m_JumpSpeed": 7,
       "m_StepInterval": 5, "m_Camera": "Eye", "m_JumpSound": "jump", "m_LandSound": "land",
       "m_FootstepSounds": ["footstep1", "footstep2", "footstep3", "footstep4"],
       "m_JumpBob": {"BobDuration": 0.2, "BobAmount": 0.1}}],
     "children": [{"name": "Eye", "position": [0, 1.6, 0]}]})";
}

// A loose box of mass 1, `size` wide, its centre at `at`.
std::string crate_json(nm::Vec3 at, float size) {
    const auto n = [](float v) { return std::to_string(v); };
    return R"({"name": "Crate", "position": [)" + n(at.x) + ", " + n(at.y) + ", " + n(at.z) +
           R"(], "components": [{"type": "BoxCollider", "size": [)" + n(size) + ", 1, " + n(size) +
           R"(]}, {"type": "Rigidbody", "mass": 1}]})";
}

std::string scene(const std::string& name, const std::string& objects) {
    return R"({"name": ")" + name + R"(", "objects": [)" + kFloor + ", " + objects + "]}";
}

std::string scene(const std::string& name) {
    return scene(name, body(0.05f));
}

constexpr int kLooseCrate = 3; // a crate in the body's way
constexpr int kButtons = 4;    // the turn and pitch buttons' script alone
constexpr int kOnCrate = 5;    // the body standing on a wide loose crate

constexpr const char* kTurner = R"({"name": "Turner", "components": [
      {"type": "mobv", "y": 0, "camera": "Head", "gameId": "1234567"}],
     "children": [{"name": "Head", "position": [0, 1.6, 0]}]})";

std::size_t footsteps() {
    std::size_t n = 0;
    for (const char* clip : {"footstep1", "footstep2", "footstep3", "footstep4"}) {
        n += nm::Events::count(std::string("sound.play ") + clip);
    }
    return n;
}

class FirstPersonTest : public ::testing::Test {
protected:
    // Scenes 0 to 2; scene 2 is the home scene, whose stick axes are turned.
    FirstPersonTest()
        : runtime_(folder_.catalogue(
              {scene("A"), scene("B"), scene("Home"),
               scene("Crate", body(0.05f) + ", " + crate_json({0.0f, 0.5f, 2.0f}, 1.0f)),
               scene("Buttons", kTurner),
               scene("OnCrate", body(1.05f) + ", " + crate_json({0.0f, 0.5f, 0.0f}, 3.0f))})) {
        nm::Events::reset();
        mobv::runable = false;
        runtime_.add_subsystem(physics_);
        runtime_.add_subsystem(audio_);
    }
    ~FirstPersonTest() override {
        runtime_.remove_subsystem(audio_);
        mobv::runable = false;
    }

    void open(int index) {
        runtime_.load_scene_now(index);
        frames(20); // settle on the floor
    }
    void frames(int n, float dt = nm::kFixedStep) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(dt);
            nm::Input::end_frame();
        }
    }
    nm::Object& player() { return *runtime_.scene().find_any("Player"); }
    nm::Object& eye() { return *runtime_.scene().find_any("Eye"); }
    FirstPersonController& fpc() { return *player().get_component<FirstPersonController>(); }
    // One frame of look input.
    void look(nm::Vec2 pixels) {
        fpc().m_MouseLook.lookAxis = pixels;
        frames(1);
        fpc().m_MouseLook.lookAxis = nm::Vec2(0.0f);
    }
    // Where the body ends after `n` frames of stick input.
    nm::Vec3 walk(float h, float v, int n) {
        const nm::Vec3 from = player().transform().position();
        nm::Input::set_axis("Horizontal", h);
        nm::Input::set_axis("Vertical", v);
        frames(n);
        nm::Input::set_axis("Horizontal", 0.0f);
        nm::Input::set_axis("Vertical", 0.0f);
        return player().transform().position() - from;
    }

    nm::Object& crate() { return *runtime_.scene().find_any("Crate"); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PhysicsSystem physics_;
    nm::AudioSystem audio_{nm::SoundOutput::None};
    nm::Runtime runtime_;
};

TEST_F(FirstPersonTest, TenPixelDragTurnsTwentyDegreesAndNoDragNone) {
    open(0);
    look({0.0f, 0.0f});
    EXPECT_NEAR(nm::angle(player().transform().rotation(), nm::Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    look({10.0f, 0.0f});
    const nm::Vec3 f = player().transform().forward();
    // To the right: forward swings from +Z towards +X.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 20.0f, 1e-3f);
}

TEST_F(FirstPersonTest, PitchNeverPassesTheLimits) {
    open(0);
    // However long the finger drags, a frame at a time.
    for (float drag : {30.0f, -30.0f, 5.0f, -12.0f}) {
        for (int i = 0; i < 40; ++i) {
            look({0.0f, drag});
        }
        const nm::Vec3 f = eye().transform().forward();
        const float pitch = glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
        EXPECT_LE(std::abs(pitch), 90.0f + 1e-2f) << drag;
        // Dragging up tilts the view up.
        EXPECT_EQ(pitch > 0.0f, drag > 0.0f) << drag;
    }
}

TEST_F(FirstPersonTest, DiagonalStickHasLengthOne) {
    open(0);
    nm::Input::set_axis("Horizontal", 1.0f);
    nm::Input::set_axis("Vertical", 1.0f);
    frames(2);
    EXPECT_NEAR(glm::length(fpc().input()), 1.0f, 1e-5f);
}

struct AxisCase {
    int scene;
    float h, v;
    nm::Vec3 direction; // of the walk, the body facing +Z with +X to its right
};

class AxisMapping : public FirstPersonTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisMapping, StickMovesAlongTheSceneAxes) {
    const AxisCase& c = GetParam();
    open(c.scene);
    const nm::Vec3 moved = walk(c.h, c.v, 50); // one second at 5 units a second
    EXPECT_NEAR(moved.x, c.direction.x * 5.0f, 0.3f);
    EXPECT_NEAR(moved.z, c.direction.z * 5.0f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AxisMapping,
                         ::testing::Values(AxisCase{2, 1, 0, {0, 0, 1}},
                                           AxisCase{2, 0, 1, {1, 0, 0}},
                                           AxisCase{0, 1, 0, {1, 0, 0}},
                                           AxisCase{1, 0, 1, {0, 0, -1}}));

TEST_F(FirstPersonTest, RunToggleDoublesSpeedAndCadence) {
    open(0);
    const float walk_cycle_from = fpc().step_cycle();
    const float walked = glm::length(walk(1, 0, 50));
    const float walk_cycle = fpc().step_cycle() - walk_cycle_from;
    mobv::runable = true;
    const float run_cycle_from = fpc().step_cycle();
    const float ran = glm::length(walk(1, 0, 50));
    const float run_cycle = fpc().step_cycle() - run_cycle_from;
    EXPECT_NEAR(ran / walked, 2.0f, 0.1f);
    EXPECT_NEAR(run_cycle / walk_cycle, 2.0f, 0.1f);
    mobv::runable = false;
    EXPECT_NEAR(glm::length(walk(1, 0, 50)), walked, 0.2f);
}

TEST_F(FirstPersonTest, JumpSoundsAtTakeOffAndLandingSoundsOnceAtTouchDown) {
    open(0);
    nm::Events::reset();
    nm::Input::set_button("Jump", true);
    frames(1);
    nm::Input::set_button("Jump", false);
    frames(1);
    EXPECT_EQ(nm::Events::count("sound.play jump"), 1u);
    EXPECT_GT(player().transform().position().y, 0.1f); // off the floor
    EXPECT_EQ(nm::Events::count("sound.play land"), 0u);
    frames(100);
    EXPECT_EQ(nm::Events::count("sound.play jump"), 1u);
    EXPECT_EQ(nm::Events::count("sound.play land"), 1u);
    EXPECT_LT(player().transform().position().y, 0.1f);
}

TEST_F(FirstPersonTest, LandingMovesTheNextFootstepHalfAStepAhead) {
    open(0);
    nm::Input::set_axis("Vertical", -1.0f); // forward in this scene
    frames(20);
    nm::Input::set_button("Jump", true);
    frames(1);
    nm::Input::set_button("Jump", false);
    // The frame that sees the ground again.
    int guard = 0;
    while (nm::Events::count("sound.play land") < 2 && ++guard < 200) {
        frames(1);
    }
    ASSERT_LT(guard, 200);
    const float landed_at = fpc().step_cycle();
    EXPECT_NEAR(fpc().next_step(), landed_at + 0.5f, 1e-4f);
    // Walking at 5 units a second adds 0.2 to the cycle every step: nothing sounds until the
    // cycle passes the landing point by 0.5, then one footstep.
    const std::size_t before = footsteps();
    while (fpc().step_cycle() <= landed_at + 0.5f) {
        EXPECT_EQ(footsteps(), before) << fpc().step_cycle();
        frames(1);
    }
    EXPECT_EQ(footsteps(), before + 1);
    EXPECT_NEAR(fpc().next_step(), fpc().step_cycle() + 5.0f, 0.5f);
}

TEST_F(FirstPersonTest, WalkingIntoALooseBodyPushesIt) {
    open(kLooseCrate);
    const nm::Vec3 from = crate().transform().position();
    walk(0.0f, -1.0f, 60);
    const nm::Vec3 moved = crate().transform().position() - from;
    // The capsule's contact alone shoves the crate about 3.2 m along the walk; the push on
    // top of it takes it about 4.9 m.
    EXPECT_GT(moved.z, 4.0f) << moved.z;
}

TEST_F(FirstPersonTest, WalkingOnALooseBodyLeavesItWhereItIs) {
    open(kOnCrate);
    frames(30); // settle on the crate
    const nm::Vec3 from = crate().transform().position();
    walk(0.0f, -1.0f, 15);
    EXPECT_GT(player().transform().position().z, 0.8f); // it walked, still on top
    EXPECT_LT(glm::length(crate().transform().position() - from), 0.02f);
}

TEST_F(FirstPersonTest, GroundCastPassesThroughTheOwnCapsuleToTheFloor) {
    open(0);
    auto* capsule = player().get_component<nm::CharacterController>();
    const nm::Vec3 from = player().transform().position() + capsule->center;
    nm::RaycastHit hit;
    ASSERT_TRUE(nm::Physics::sphere_cast(from, capsule->radius, -nm::kUp, hit, 0.9f));
    EXPECT_EQ(hit.collider, capsule); // it starts inside the capsule
    ASSERT_TRUE(nm::Physics::sphere_cast(from, capsule->radius, -nm::kUp, hit, 0.9f, capsule));
    EXPECT_EQ(hit.collider, runtime_.scene().find_any("Floor")->get_component<nm::Collider>());
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

TEST_F(FirstPersonTest, LandingDipLastsItsTimeWhateverTheFrameRate) {
    open(0);
    constexpr float kFrame = 1.0f / 60.0f;
    nm::Input::set_button("Jump", true);
    frames(1, kFrame);
    nm::Input::set_button("Jump", false);
    int guard = 0;
    while (nm::Events::count("sound.play land") < 2 && ++guard < 200) {
        frames(1, kFrame);
    }
    ASSERT_LT(guard, 200);
    // Down 0.1 and back over 0.2 s each way: 24 frames of 1/60 s.
    int dipped = 0;
    float deepest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        frames(1, kFrame);
        const float offset = fpc().m_JumpBob.Offset();
        deepest = std::max(deepest, offset);
        dipped += offset > 0.0f ? 1 : 0;
    }
    EXPECT_NEAR(dipped, 24, 1);
    EXPECT_NEAR(deepest, 0.1f, 0.01f);
}

struct OutsideTurn {
    nm::Vec3 euler; // degrees, turned in the body's own space before every frame
    int frames;
    float heading; // degrees the body ends turned about the up axis
};

class OutsideTurns : public FirstPersonTest, public ::testing::WithParamInterface<OutsideTurn> {};

// Turns by other scripts (the turn buttons, the arrow keys) are all kept, however small, and only
// their part about the up axis: the view stays upright.
TEST_P(OutsideTurns, LookKeepsTheTurnAboutTheUpAxis) {
    const OutsideTurn& c = GetParam();
    open(0);
    for (int i = 0; i < c.frames; ++i) {
        player().transform().rotate(c.euler, nm::Space::Self);
        frames(1);
    }
    const nm::Vec3 f = player().transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.heading, 0.05f);
    EXPECT_NEAR(glm::dot(player().transform().up(), nm::kUp), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(eye().transform().up(), nm::kUp), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Turns, OutsideTurns,
                         ::testing::Values(OutsideTurn{{0.0f, 0.1f, 0.0f}, 100, 10.0f},
                                           OutsideTurn{{0.0f, -0.05f, 0.0f}, 200, -10.0f},
                                           OutsideTurn{{-0.5f, 0.5f, -0.5f}, 100, 50.0f},
                                           OutsideTurn{{3.0f, -5.0f, 3.0f}, 20, -100.0f}));

TEST_F(FirstPersonTest, SpaceLeavesThePitchRateAlone) {
    runtime_.load_scene_now(kButtons);
    frames(1);
    nm::Object& head = *runtime_.scene().find_any("Head");
    const nm::Quat level = head.transform().local_rotation();
    // Space is the desktop's jump key: held, it tilts nothing.
    nm::Input::set_key(nm::Key::Space, true);
    frames(10);
    nm::Input::set_key(nm::Key::Space, false);
    frames(5);
    EXPECT_EQ(runtime_.scene().find_any("Turner")->get_component<mobv>()->pitch_rate(), 0);
    EXPECT_NEAR(nm::angle(level, head.transform().local_rotation()), 0.0f, 1e-4f);
}

TEST_F(FirstPersonTest, TurnAndPitchRatesStayAfterTheFingerLifts) {
    runtime_.load_scene_now(kButtons);
    frames(1);
    nm::Object& turner = *runtime_.scene().find_any("Turner");
    nm::Object& head = *runtime_.scene().find_any("Head");
    auto& buttons = *turner.get_component<mobv>();
    // Both buttons held for ten frames, as the interface sets them.
    nm::Input::set_pointer(nm::kPrimaryPointer, {10.0f, 10.0f}, true);
    buttons.rightrotate();
    buttons.UpX();
    frames(10);
    nm::Input::set_pointer(nm::kPrimaryPointer, {10.0f, 10.0f}, false);
    frames(1); // the lift lets the buttons go
    EXPECT_FLOAT_EQ(buttons.y, 40.0f);
    EXPECT_EQ(buttons.pitch_rate(), -10);
    // Released, the body still turns 40 degrees a frame and the camera 10.
    for (int i = 0; i < 3; ++i) {
        const nm::Quat body = turner.transform().rotation();
        const nm::Quat camera = head.transform().local_rotation();
        frames(1);
        EXPECT_NEAR(nm::angle(body, turner.transform().rotation()), 40.0f, 1e-2f);
        EXPECT_NEAR(nm::angle(camera, head.transform().local_rotation()), 10.0f, 1e-2f);
    }
    EXPECT_FLOAT_EQ(buttons.y, 40.0f);
    EXPECT_EQ(buttons.pitch_rate(), -10);
    // The left button brings the rate back, a held frame at a time.
    nm::Input::set_pointer(nm::kPrimaryPointer, {10.0f, 10.0f}, true);
    buttons.leftrotate();
    frames(10);
    nm::Input::set_pointer(nm::kPrimaryPointer, {10.0f, 10.0f}, false);
    frames(1);
    EXPECT_FLOAT_EQ(buttons.y, 0.0f);
}

} // namespace
