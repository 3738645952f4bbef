// The smaller movement scripts, each on a scene of its own through the real loader, frame loop,
// physics and interface: the step and swing buttons, the touch area that turns another object,
// the plain walker, the force pusher and the floating slider.

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/scene_components.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/controls/FloatingPlayer2DController.h"
#include "game/controls/PlayerControls.h"
#include "game/controls/fixedTouchField.h"
#include "game/controls/move.h"
#include "game/controls/moveMM.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* kFloor = R"({"name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})";

std::string scene(const std::string& name, const std::string& objects) {
    return R"({"name": ")" + name + R"(", "objects": [)" + objects + "]}";
}

// The menu button's loading object, the step and swing buttons' objects, and a touch area over
// the top-left corner of the screen that turns "Target", which lies on its side.
const std::string kButtons = scene("Buttons", R"(
    {"name": "Loading", "active": false},
    {"name": "Stepper", "components": [{"type": "newMobvRot", "load": "Loading"}]},
    {"name": "Swinger", "components": [{"type": "rot"}]},
    {"name": "Idle", "components": [{"type": "moveMM"}]},
    {"name": "Target", "rotation": [0, 0, 90]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pad", "components": [
        {"type": "Image", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "position": [0, 0], "size": [200, 200]},
        {"type": "LeftRotate", "player": "Target"}]},
      {"name": "Field", "components": [
        {"type": "Image", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "fixedTouchField"}]}]})");

std::string walker(float y) {
    return scene("Walker", std::string(kFloor) + R"(,
    {"name": "Walker", "position": [0, )" +
                               std::to_string(y) +
                               R"(, 0], "components": [
      {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "PlayerControls"}],
     "children": [{"name": "Body", "children": [{"name": "View", "position": [0, 1.6, 0],
       "components": [{"type": "Camera"}]}]}]})");
}

// In the air and turned a quarter round, so that a force along its own axes would show.
const std::string kPusher = scene("Pusher", R"(
    {"name": "Crate", "position": [0, 5, 0], "rotation": [0, 90, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1]},
      {"type": "Rigidbody", "mass": 2},
      {"type": "move", "speed": 10}]},
    {"name": "Stock", "components": [{"type": "move"}]})");

const std::string kFloater = scene("Floater", R"(
    {"name": "Floater", "components": [{"type": "FloatingPlayer2DController"}]})");

constexpr int kMenu = 0;
constexpr int kButtonsScene = 1;
constexpr int kWalker = 2;
constexpr int kHighWalker = 3;
constexpr int kPusherScene = 4;
constexpr int kFloaterScene = 5;

// Yaw of a forward vector, degrees, from +Z towards +X.
float yaw_of(nm::Vec3 f) {
    return glm::degrees(std::atan2(f.x, f.z));
}

// Pitch of a forward vector, degrees, up positive.
float pitch_of(nm::Vec3 f) {
    return glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
}

class OtherMovementTest : public ::testing::Test {
protected:
    OtherMovementTest()
        : runtime_(folder_.catalogue(
              {scene("Menu", kFloor), kButtons, walker(0.05f), walker(10.0f), kPusher, kFloater})) {
        runtime_.add_subsystem(physics_);
        runtime_.add_subsystem(ui_);
    }

    void open(int index) {
        runtime_.load_scene_now(index);
        frames(1); // awake and start
    }
    void frames(int n, float dt = nm::kFixedStep) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(dt);
            nm::Input::end_frame();
        }
    }
    nm::Object& object(const std::string& name) {
        nm::Object* o = runtime_.scene().find_any(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T> T& component(const std::string& name) {
        T* c = object(name).template get_component<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    // Runs a handler the way a button binding does: by its registered name.
    void press(const std::string& name, const std::string& handler) {
        for (const auto& c : object(name).components()) {
            if (const nm::TypeInfo* t = c->type(); t != nullptr && t->handler(handler) != nullptr) {
                t->handler(handler)->call(*c, 0);
                return;
            }
        }
        ADD_FAILURE() << name << " has no handler " << handler;
    }
    void tap(nm::Vec2 at) {
        nm::Input::set_pointer(nm::kPrimaryPointer, at, true);
        frames(1);
        nm::Input::set_pointer(nm::kPrimaryPointer, at, false);
        frames(1);
    }
    void stick(float h, float v) {
        nm::Input::set_axis("Horizontal", h);
        nm::Input::set_axis("Vertical", v);
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PhysicsSystem physics_;
    nm::UiSystem ui_; // outlives the runtime, which tells it of the last unload
    nm::Runtime runtime_;
};

// ---- Step buttons -------------------------------------------------------------------------

struct StepCase {
    const char* presses; // R for rightrotate, L for leftrotate
    float tilt;          // degrees about X before the presses
    float turn;          // expected turn about the world's up axis
};

class StepButtons : public OtherMovementTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepButtons, EachPressTurnsFourDegreesAboutWorldUp) {
    const StepCase& c = GetParam();
    open(kButtonsScene);
    nm::Transform& t = object("Stepper").transform();
    const nm::Quat start = nm::euler_to_quat({c.tilt, 0.0f, 0.0f});
    t.set_rotation(start);
    for (const char* p = c.presses; *p != '\0'; ++p) {
        press("Stepper", *p == 'R' ? "rightrotate" : "leftrotate");
    }
    frames(3); // the turn is made once per press, not per frame
    const nm::Quat expected = glm::angleAxis(glm::radians(c.turn), nm::kUp) * start;
    EXPECT_LT(nm::angle(t.rotation(), expected), 1e-2f) << c.presses;
}

INSTANTIATE_TEST_SUITE_P(Presses, StepButtons,
                         ::testing::Values(StepCase{"R", 0, 4}, StepCase{"RRR", 0, 12},
                                           StepCase{"RRL", 0, 4}, StepCase{"LL", 0, -8},
                                           StepCase{"RL", 0, 0}, StepCase{"R", 30, 4},
                                           StepCase{"LLL", -60, -12}));

TEST_F(OtherMovementTest, MenuButtonShowsTheLoadingObjectThenLoadsTheMenuAfterThreeSeconds) {
    open(kButtonsScene);
    press("Stepper", "m");
    EXPECT_TRUE(object("Loading").active_self());
    frames(145); // 2.9 s
    EXPECT_EQ(runtime_.scene().index(), kButtonsScene);
    frames(10);
    EXPECT_EQ(runtime_.scene().index(), kMenu);
}

// ---- Swing buttons ------------------------------------------------------------------------

struct SwingCase {
    const char* presses; // L for left, R for right
    float yaw;           // expected, degrees
};

class SwingButtons : public OtherMovementTest, public ::testing::WithParamInterface<SwingCase> {};

// Each swing adds the rotation's own y component, read as degrees, to the 50: from a turn of
// 50 degrees that is sin 25 = 0.4226 more.
TEST_P(SwingButtons, SwingAddsTheQuaternionsComponentsToFiftyDegrees) {
    const SwingCase& c = GetParam();
    open(kButtonsScene);
    for (const char* p = c.presses; *p != '\0'; ++p) {
        press("Swinger", *p == 'L' ? "left" : "right");
    }
    const nm::Transform& t = object("Swinger").transform();
    EXPECT_NEAR(yaw_of(t.forward()), c.yaw, 1e-2f) << c.presses;
    EXPECT_NEAR(t.up().y, 1.0f, 1e-5f) << "a level object stays level";
}

INSTANTIATE_TEST_SUITE_P(Presses, SwingButtons,
                         ::testing::Values(SwingCase{"L", 50.0f}, SwingCase{"R", -50.0f},
                                           SwingCase{"LL", 100.4226f}, SwingCase{"LR", 0.4226f},
                                           SwingCase{"RL", -0.4226f}));

// ---- Touch area ---------------------------------------------------------------------------

TEST_F(OtherMovementTest, PressOnTheAreaTurnsThePlayerTwoDegreesAboutItsOwnUp) {
    open(kButtonsScene);
    nm::Transform& target = object("Target").transform();
    const nm::Quat start = target.rotation();
    tap({1000.0f, 500.0f}); // off the area
    EXPECT_LT(nm::angle(target.rotation(), start), 1e-3f);
    for (int i = 0; i < 3; ++i) {
        tap({100.0f, 100.0f});
    }
    // On its side, its own up is the world's -X: a world-up turn would not match.
    const nm::Quat expected = start * glm::angleAxis(glm::radians(6.0f), nm::kUp);
    EXPECT_LT(nm::angle(target.rotation(), expected), 1e-2f);
}

TEST_F(OtherMovementTest, TouchFieldFollowsTheFingerThatPressedItLast) {
    open(kButtonsScene);
    auto& field = component<fixedTouchField>("Field");
    nm::Input::set_pointer(1, {1000.0f, 300.0f}, true);
    frames(1);
    nm::Input::set_pointer(0, {1200.0f, 300.0f}, true);
    frames(1);
    // The first finger lifts; the one that pressed last still looks.
    nm::Input::set_pointer(1, {1000.0f, 300.0f}, false);
    frames(1);
    EXPECT_TRUE(field.Pressed);
    nm::Input::set_pointer(0, {1210.0f, 296.0f}, true);
    frames(1);
    EXPECT_EQ(field.TouchDist, nm::Vec2(10.0f, 4.0f)) << "y up";
    nm::Input::set_pointer(0, {1210.0f, 296.0f}, false);
    frames(1);
    EXPECT_FALSE(field.Pressed);
    EXPECT_EQ(field.TouchDist, nm::Vec2(0.0f));
}

TEST_F(OtherMovementTest, EmptyScriptLoadsAndLeavesItsObjectAlone) {
    open(kButtonsScene);
    ASSERT_NE(object("Idle").get_component<moveMM>(), nullptr);
    frames(10);
    EXPECT_EQ(object("Idle").transform().position(), nm::Vec3(0.0f));
    EXPECT_EQ(object("Idle").transform().rotation(), nm::Quat(1, 0, 0, 0));
}

// ---- Plain walker -------------------------------------------------------------------------

class WalkerTest : public OtherMovementTest {
protected:
    void open_walker(int index) {
        open(index);
        // The camera is found on a grandchild, through the registered name.
        ASSERT_NE(object("View").get_component<nm::Camera>(), nullptr);
        ASSERT_EQ(controls().playerCamera, &object("View").transform());
        ASSERT_EQ(controls().controller, object("Walker").get_component<nm::CharacterController>());
        frames(20); // settle on the floor
    }
    PlayerControls& controls() { return component<PlayerControls>("Walker"); }
    void pointer_axes(float x, float y) {
        nm::Input::set_device_axis("Mouse X", x);
        nm::Input::set_device_axis("Mouse Y", y);
    }
    nm::Vec3 walk(float h, float v, int n) {
        const nm::Vec3 from = object("Walker").transform().position();
        stick(h, v);
        frames(n);
        stick(0.0f, 0.0f);
        return object("Walker").transform().position() - from;
    }
};

struct LookCase {
    float x, y; // pointer axes, held for `frames`
    int frames;
    float yaw, pitch; // expected, degrees
};

class Look : public WalkerTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Look, PointerAxesTurnTheBodyAndPitchTheCameraNeverOverTheTop) {
    const LookCase& c = GetParam();
    open_walker(kWalker);
    pointer_axes(c.x, c.y);
    frames(c.frames);
    pointer_axes(0.0f, 0.0f);
    EXPECT_NEAR(yaw_of(object("Walker").transform().forward()), c.yaw, 1e-2f);
    EXPECT_NEAR(pitch_of(object("View").transform().forward()), c.pitch, 1e-2f);
}

// 0.8 degrees per unit: 10 units turn 8 degrees a frame. A frame that would carry the camera
// past the vertical is taken back whole.
INSTANTIATE_TEST_SUITE_P(Axes, Look,
                         ::testing::Values(LookCase{10, 0, 1, 8, 0}, LookCase{-5, 0, 2, -8, 0},
                                           LookCase{0, 25, 1, 0, 20}, LookCase{0, -25, 2, 0, -40},
                                           LookCase{0, 150, 1, 0, 0}, LookCase{0, 50, 3, 0, 80},
                                           LookCase{0, -50, 4, 0, -80}));

struct WalkCase {
    float turn; // degrees the body faces from +Z first
    float h, v;
    nm::Vec3 direction; // of the walk, world space
};

class Walk : public WalkerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, StickWalksSixUnitsASecondAlongTheBodysAxes) {
    const WalkCase& c = GetParam();
    open_walker(kWalker);
    pointer_axes(c.turn / 0.8f, 0.0f);
    frames(1);
    pointer_axes(0.0f, 0.0f);
    const nm::Vec3 moved = walk(c.h, c.v, 50); // one second
    EXPECT_NEAR(moved.x, c.direction.x * 6.0f, 0.2f);
    EXPECT_NEAR(moved.z, c.direction.z * 6.0f, 0.2f);
    EXPECT_NEAR(moved.y, 0.0f, 0.05f) << "stays on the floor";
}

INSTANTIATE_TEST_SUITE_P(Sticks, Walk,
                         ::testing::Values(WalkCase{0, 0, 1, {0, 0, 1}},
                                           WalkCase{0, 1, 0, {1, 0, 0}},
                                           WalkCase{90, 0, 1, {1, 0, 0}},
                                           WalkCase{90, 1, 0, {0, 0, -1}},
                                           WalkCase{180, 0, -1, {0, 0, 1}}));

TEST_F(WalkerTest, HeldJumpKeepsJumpingWheneverTheFloorIsTouched) {
    open_walker(kWalker);
    nm::Input::set_button("Jump", true);
    int take_offs = 0;
    bool was_grounded = true;
    float top = 0.0f;
    for (int i = 0; i < 150; ++i) { // three seconds
        frames(1);
        const bool grounded = controls().controller->is_grounded();
        take_offs += was_grounded && !grounded ? 1 : 0;
        was_grounded = grounded;
        top = std::max(top, object("Walker").transform().position().y);
    }
    nm::Input::set_button("Jump", false);
    // Up at 8 against 20 of gravity: 0.8 s in the air, 1.6 units high.
    EXPECT_GE(take_offs, 3);
    EXPECT_NEAR(top, 1.6f, 0.2f);
    frames(100);
    EXPECT_TRUE(controls().controller->is_grounded());
    EXPECT_NEAR(controls().moveDirection.y, -20.0f * nm::kFixedStep, 1e-4f)
        << "reset on the ground, then one frame of gravity";
}

TEST_F(WalkerTest, FallingSpeedBuildsUpUnderGravity) {
    open(kHighWalker);
    frames(24); // half a second since the first frame
    EXPECT_NEAR(controls().moveDirection.y, -10.0f, 1e-3f);
    EXPECT_FALSE(controls().controller->is_grounded());
}

// ---- Force pusher -------------------------------------------------------------------------

struct PushCase {
    float h, v;
};

class Push : public OtherMovementTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Push, ForceAgainstTheStickAlongWorldAxes) {
    const PushCase& c = GetParam();
    open(kPusherScene);
    stick(c.h, c.v);
    frames(50); // one second
    stick(0.0f, 0.0f);
    // Force 10 per unit of stick on a mass of 2 for a second; the fall is only downward.
    const nm::Vec3 expected = nm::Vec3(-c.h, 0.0f, -c.v) * 5.0f;
    const nm::Vec3 v = component<nm::Rigidbody>("Crate").velocity();
    EXPECT_NEAR(v.x, expected.x, 0.15f);
    EXPECT_NEAR(v.z, expected.z, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Sticks, Push,
                         ::testing::Values(PushCase{1, 0}, PushCase{0, 1}, PushCase{-1, 0.5f},
                                           PushCase{0, 0}));

TEST_F(OtherMovementTest, PusherWithoutABodyOrSpeedKeepsItsDefaults) {
    open(kPusherScene);
    stick(1.0f, 1.0f);
    frames(5); // no body on "Stock": nothing to push, nothing fails
    EXPECT_EQ(component<move>("Stock").speed, 3600);
    EXPECT_EQ(component<move>("Stock").rb, nullptr);
}

// ---- Floating slider ----------------------------------------------------------------------

struct FloatCase {
    float h, v;
    int frames;
    nm::Vec3 moved;
    nm::Vec3 facing; // the object's forward afterwards
};

class Float : public OtherMovementTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(Float, SlidesASixthAFrameAndFacesTheStick) {
    const FloatCase& c = GetParam();
    open(kFloaterScene);
    stick(c.h, c.v);
    frames(c.frames);
    stick(0.0f, 0.0f);
    const nm::Transform& t = object("Floater").transform();
    EXPECT_LT(glm::length(t.position() - c.moved), 1e-4f);
    EXPECT_LT(glm::length(t.forward() - glm::normalize(c.facing)), 1e-4f);
    EXPECT_EQ(component<FloatingPlayer2DController>("Floater").moveVec, nm::Vec3(c.h, 0, c.v));
}

// Straight ahead neither turns nor needs to; straight back turns in two frames, the first
// swinging three radians over the top.
INSTANTIATE_TEST_SUITE_P(Sticks, Float,
                         ::testing::Values(FloatCase{0, 1, 6, {0, 0, 1}, {0, 0, 1}},
                                           FloatCase{0, 0, 6, {0, 0, 0}, {0, 0, 1}},
                                           FloatCase{1, 0, 6, {1, 0, 0}, {1, 0, 0}},
                                           FloatCase{-1, 0, 3, {-0.5f, 0, 0}, {-1, 0, 0}},
                                           FloatCase{1, 1, 6, {1, 0, 1}, {1, 0, 1}},
                                           FloatCase{0, -1, 6, {0, 0, -1}, {0, 0, -1}},
                                           FloatCase{0, 0.5f, 12, {0, 0, 1}, {0, 0, 1}}));

TEST_F(OtherMovementTest, StickStraightAheadKeepsAnEarlierTurn) {
    open(kFloaterScene);
    stick(1.0f, 0.0f);
    frames(1);
    stick(0.0f, 1.0f);
    frames(6);
    stick(0.0f, 0.0f);
    const nm::Transform& t = object("Floater").transform();
    // The angle is measured from world forward, so ahead is no turn at all.
    EXPECT_LT(glm::length(t.forward() - nm::kRight), 1e-4f);
    EXPECT_LT(glm::length(t.position() - nm::Vec3(1.0f / 6.0f, 0.0f, 1.0f)), 1e-4f);
}

TEST_F(OtherMovementTest, FloatingSlideDependsOnTheFrameRateNotTheClock) {
    open(kFloaterScene);
    stick(0.0f, 1.0f);
    frames(12, 1.0f / 120.0f); // a tenth of a second
    const float fast = object("Floater").transform().position().z;
    frames(12, 1.0f / 30.0f); // four tenths
    stick(0.0f, 0.0f);
    const float both = object("Floater").transform().position().z;
    EXPECT_NEAR(fast, 2.0f, 1e-4f);
    EXPECT_NEAR(both - fast, 2.0f, 1e-4f);
}

} // namespace
