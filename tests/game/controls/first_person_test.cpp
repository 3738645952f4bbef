// The first-person body on a small floor scene, through the real loader, frame loop and
// physics: look by drag, the pitch limits, the stick's length, the home scene's axes and the
// run toggle.

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "game/controls/FirstPersonController.h"
#include "game/controls/mobv.h"
#include "tests/engine/core/core_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* kBody = R"({"name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Player", "position": [0, 0.05, 0], "components": [
      {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "FirstPersonController", "m_WalkSpeed": 5, "m_RunSpeed": 10,
       "m_StickToGroundForce": 10, "m_GravityMultiplier": 2, "m_JumpSpeed": 7,
       "m_StepInterval": 5, "m_Camera": "Eye"}],
     "children": [{"name": "Eye", "position": [0, 1.6, 0]}]})";

std::string scene(const std::string& name) {
    return R"({"name": ")" + name + R"(", "objects": [)" + kBody + "]}";
}

class FirstPersonTest : public ::testing::Test {
protected:
    // Scenes 0 to 2; scene 2 is the home scene, whose stick axes are turned.
    FirstPersonTest() : runtime_(folder_.catalogue({scene("A"), scene("B"), scene("Home")})) {
        nm::Input::reset();
        mobv::runable = false;
        runtime_.add_subsystem(physics_);
    }
    ~FirstPersonTest() override { mobv::runable = false; }

    void open(int index) {
        runtime_.load_scene_now(index);
        frames(20); // settle on the floor
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(nm::kFixedStep);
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

    nm::test::ScratchFolder folder_;
    nm::PhysicsSystem physics_;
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

} // namespace
