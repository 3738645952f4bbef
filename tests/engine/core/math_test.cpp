// Rotation conventions and transforms, checked against hand-computed values.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace nm {
namespace {

// Feeds known rotations, directions and hierarchies to the math helpers and to Transform, then
// compares the results with worked-out numbers. Tables of cases drive the conversions, and plain
// tests cover stepping, angles and parenting. Three comparison helpers carry the rules: vectors
// match per component, Euler angles match on the circle, and quaternions match whichever sign they
// carry. Tests that need a Transform build their own local Scene, so no pose passes from one test
// to the next. Throughout, +X is right, +Y is up and +Z is forward.
constexpr float kTol = 1e-4f;

// The tolerance is absolute and applies per component. EXPECT rather than ASSERT lets one failure
// report all the axes that are off.
void expect_vec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

// Angles compared on the circle, so 359.99999 and 0 agree.
void expect_euler(Vec3 actual, Vec3 expected, float tol = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        // Read-back angles must already be wrapped: -90 fails here even though it is the same
        // direction as 270.
        EXPECT_GE(actual[i], 0.0f) << "axis " << i;
        EXPECT_LT(actual[i], 360.0f) << "axis " << i;
        // Takes the shorter arc: 359.995 against 0 gives d = 359.995, and 360 - d = 0.005 passes
        // the default 0.01.
        const float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), tol)
            << "axis " << i << ": got " << actual[i] << ", expected " << expected[i];
    }
}

// The same rotation, whichever sign the quaternion has.
void expect_same_rotation(Quat a, Quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and
    // negating one only flips its sign. The cosine is flat near 1, so 1e-5 still lets through
    // about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// The inputs run x, y, z, w while the expected value puts w first, so the same rotation looks
// different in the two columns.
struct RawQuatCase {
    float x, y, z, w;
    Quat expected; // glm order: w, x, y, z
};

class RawQuat : public ::testing::TestWithParam<RawQuatCase> {};

// Compares components, not rotations, so the sign is pinned too: {0, 0, 0, 7} has to give w = +1.
TEST_P(RawQuat, IsNormalisedOrIdentity) {
    const auto& c = GetParam();
    const Quat q = quat_from_xyzw(c.x, c.y, c.z, c.w);
    EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(q.z, c.expected.z, 1e-6f);
    EXPECT_NEAR(q.w, c.expected.w, 1e-6f);
}

// {2, 2, 2, 2} has length 4 and becomes four halves. The zero, NaN and 1e-30 rows have no usable
// length (1e-30 squared underflows a float to 0), so they must give identity instead of a division
// result.
INSTANTIATE_TEST_SUITE_P(Math, RawQuat,
                         ::testing::Values(RawQuatCase{0, 140, 0, 0, Quat{0, 0, 1, 0}},
                                           RawQuatCase{0, 0, 0, 0, Quat{1, 0, 0, 0}},
                                           RawQuatCase{2, 2, 2, 2, Quat{0.5f, 0.5f, 0.5f, 0.5f}},
                                           RawQuatCase{0, 0, 0, 7, Quat{1, 0, 0, 0}},
                                           RawQuatCase{NAN, 0, 0, 1, Quat{1, 0, 0, 0}},
                                           RawQuatCase{1e-30f, 0, 0, 0, Quat{1, 0, 0, 0}}));

TEST(Math, ObjectRotationFromRawNumbersIsNormalised) {
    // Without a parent, local and world rotation are the same, so both setters can be checked
    // through rotation().
    Scene scene("s", 0);
    Transform& t = scene.create_object("o").transform();
    t.set_rotation(Quat{0, 0, 140, 0}); // w, x, y, z: half a turn about Y, not unit length
    expect_same_rotation(t.rotation(), Quat{0, 0, 1, 0});
    expect_vec(t.forward(), {0, 0, -1});
    // A zero quaternion describes no rotation. It has to replace the half turn with identity, not
    // leave the old value or produce NaN.
    t.set_local_rotation(Quat{0, 0, 0, 0});
    expect_same_rotation(t.rotation(), Quat{1, 0, 0, 0});
    expect_vec(t.forward(), kForward);
}

// The angles are degrees about x, y and z; `in` is the vector before the turn and `out` the one
// after it.
struct TurnCase {
    Vec3 euler;
    Vec3 in;
    Vec3 out;
};

class EulerTurns : public ::testing::TestWithParam<TurnCase> {};

// Rotating a vector shows direction and order of turns directly, which a comparison of quaternions
// would hide.
TEST_P(EulerTurns, VectorLandsWhereExpected) {
    const auto& c = GetParam();
    expect_vec(euler_to_quat(c.euler) * c.in, c.out);
}

// Single-axis rows fix the sign of each turn; rows with two angles fix the order z, x, y. In the
// last row pitch takes +Z to -Y, and yaw then leaves it there because -Y lies on its axis.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerTurns,
    ::testing::Values(
        // Yaw right turns forward to the right.
        TurnCase{{0, 90, 0}, kForward, kRight}, TurnCase{{0, -90, 0}, kForward, -kRight},
        // Positive pitch looks down.
        TurnCase{{90, 0, 0}, kForward, -kUp}, TurnCase{{0, 0, 90}, kRight, kUp},
        // z first, then x: X -> Y -> +Z (x first would give +Y).
        TurnCase{{90, 0, 90}, kRight, kForward},
        // x before y: X stays X under x, then yaw sends it to -Z.
        TurnCase{{90, 90, 0}, kRight, -kForward}, TurnCase{{90, 90, 0}, kForward, -kUp}));

// `in` may be any angles in degrees; `out` is the one wrapped form that reading back must give.
struct EulerCase {
    Vec3 in;
    Vec3 out;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackWrappedAndEquivalent) {
    const auto& c = GetParam();
    const Quat q = euler_to_quat(c.in);
    const Vec3 back = quat_to_euler(q);
    expect_euler(back, c.out);
    // The angles may differ from the input, so they are turned back into a quaternion to prove
    // that they still mean the same rotation.
    expect_same_rotation(euler_to_quat(back), q);

    Scene scene("s", 0);
    // The object has no parent, so world and local angles must both equal the expected ones.
    Transform& t = scene.create_object("o").transform();
    t.set_euler_angles(c.in);
    expect_euler(t.euler_angles(), c.out);
    expect_euler(t.local_euler_angles(), c.out);
}

// Many different angles share one rotation, and these rows fix which is reported. At pitch 90, yaw
// and roll turn about the same line: {90, 30, 20} reads back as yaw 30 - 20 = 10 with roll 0.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-90, 0, 0}, {270, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                      EulerCase{{0, 0, -45}, {0, 0, 315}},
                      EulerCase{{-10, -20, -30}, {350, 340, 330}},
                      EulerCase{{0, 370, 0}, {0, 10, 0}}, EulerCase{{0, 720, 0}, {0, 0, 0}},
                      EulerCase{{30, 180, 0}, {30, 180, 0}},
                      // Beyond the pitch range: the same rotation.
                      EulerCase{{120, 0, 0}, {60, 180, 180}},
                      // Gimbal lock: roll folds into yaw.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{-90, 30, 0}, {270, 30, 0}},
                      EulerCase{{90, 30, 20}, {90, 10, 0}}));

TEST(Math, RotateInSelfAndWorldSpaceDiffer) {
    Scene scene("s", 0);
    Transform& self = scene.create_object("self").transform();
    Transform& world = scene.create_object("world").transform();
    // Both start yawed, because from an unrotated pose the two spaces share their axes and would
    // give the same answer.
    self.set_euler_angles({0, 90, 0});
    world.set_euler_angles({0, 90, 0});

    // Self: pitch about the object's own right axis (world -Z here): it looks down.
    self.rotate(Vec3{90, 0, 0}, Space::Self);
    // World: pitch about world X; the forward (+X) is on that axis and stays.
    world.rotate(Vec3{90, 0, 0}, Space::World);

    expect_vec(self.forward(), -kUp);
    expect_euler(self.euler_angles(), {90, 90, 0});
    expect_vec(world.forward(), kRight);
    // The world pitch carries up from +Y to +Z. Read as angles that is yaw 90 with roll 90, not a
    // pitch.
    expect_vec(world.up(), kForward);
    expect_euler(world.euler_angles(), {0, 90, 90});
}

TEST(Math, RotateWorldUnderARotatedParent) {
    Scene scene("s", 0);
    Object& parent = scene.create_object("parent");
    Object& child = scene.create_object("child", &parent);
    // The child's local rotation stays identity while its world yaw is 90. A world turn applied
    // straight to the local value would therefore use the parent's X axis, which is world -Z.
    parent.transform().set_euler_angles({0, 90, 0});
    child.transform().rotate(Vec3{90, 0, 0}, Space::World);
    expect_vec(child.transform().forward(), kRight);
    expect_vec(child.transform().up(), kForward);
    // Undoes the world turn so that the Self turn starts from the same pose.
    child.transform().set_local_rotation(Quat{1, 0, 0, 0});
    child.transform().rotate(Vec3{90, 0, 0}, Space::Self);
    expect_vec(child.transform().forward(), -kUp);
}

TEST(Math, MoveTowards) {
    expect_vec(move_towards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 3), {3, 0, 0});
    // The distance is 4 and the step 100, so the move stops at the target.
    expect_vec(move_towards(Vec3{1, 1, 1}, Vec3{1, 1, 5}, 100), {1, 1, 5});
    // Compared without a tolerance: adding a scaled difference to the start could miss the target
    // by a rounding error, and callers could then never test for arrival with ==.
    const Vec3 exact = move_towards(Vec3{0.1f, 0.2f, 0.3f}, Vec3{0.4f, 0.5f, 0.6f}, 1);
    EXPECT_EQ(exact, (Vec3{0.4f, 0.5f, 0.6f})) << "overshoot lands exactly on the target";
    // Start and target coincide, so there is no direction to normalise; the result must stay
    // finite.
    expect_vec(move_towards(Vec3{2, 2, 2}, Vec3{2, 2, 2}, 1), {2, 2, 2});
    EXPECT_FLOAT_EQ(move_towards(0.0f, 5.0f, 2.0f), 2.0f);
    // The step is a positive distance even when the value has to go down: 0 towards -5 by 2 gives
    // -2.
    EXPECT_FLOAT_EQ(move_towards(0.0f, -5.0f, 2.0f), -2.0f);
    EXPECT_EQ(move_towards(0.3f, 1.0f, 5.0f), 1.0f);
}

TEST(Math, RotateTowardsVector) {
    // 45 degrees in radians, the unit this overload takes. Forward to right is 90 degrees, so a
    // step of q ends midway, where the x and z parts are both sqrt(0.5).
    const float q = std::numbers::pi_v<float> / 4;
    const float s = std::sqrt(0.5f);
    // A quarter of the way round, length 1 -> 1.5 of the way to 2.
    expect_vec(rotate_towards(kForward, 2.0f * kRight, q, 0.5f), Vec3{s, 0, s} * 1.5f);
    // Enough of both: exactly the target.
    expect_vec(rotate_towards(kForward, 2.0f * kRight, 10, 10), {2, 0, 0});
    // No length change allowed: turns, keeps its length.
    const Vec3 turned = rotate_towards(kForward, 3.0f * kRight, 10, 0);
    // The target has length 3, but a length step of 0 keeps the starting length of 1.
    expect_vec(turned, kRight);
    // Opposite directions pick some perpendicular axis and stay finite.
    const Vec3 half = rotate_towards(kForward, -kForward, q * 2, 0);
    // The step is 90 of the 180 degrees. Which perpendicular is chosen is left open, so length and
    // dot product are checked instead of a fixed vector.
    EXPECT_NEAR(glm::length(half), 1.0f, kTol);
    EXPECT_NEAR(glm::dot(half, kForward), 0.0f, kTol);
}

TEST(Math, RotateTowardsQuaternionByDegrees) {
    const Quat from{1, 0, 0, 0};
    const Quat to = euler_to_quat({0, 90, 0});
    // This overload steps in degrees, unlike the vector one, which takes radians.
    const Quat step = rotate_towards(from, to, 30);
    EXPECT_NEAR(angle(from, step), 30.0f, 1e-2f);
    expect_euler(quat_to_euler(step), {0, 30, 0});
    // 120 exceeds the 90 degrees available, so the result stops at the target.
    expect_same_rotation(rotate_towards(from, to, 120), to);
    // The short way round, even when the target quaternion has the other sign.
    EXPECT_NEAR(angle(from, rotate_towards(from, -to, 30)), 30.0f, 1e-2f);
}

struct LookCase {
    Vec3 forward;
    Vec3 euler;
};

class LookRotation : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotation, FacesForward) {
    const auto& c = GetParam();
    const Quat q = look_rotation(c.forward);
    // Facing the right way leaves roll open; comparing all three angles also requires it to be 0.
    expect_euler(quat_to_euler(q), c.euler);
    expect_vec(q * kForward, glm::normalize(c.forward));
}

// Directions need not have unit length. {1, 1, 0} looks 45 degrees upwards, and since positive
// pitch looks down, that reads as -45, wrapped to 315.
INSTANTIATE_TEST_SUITE_P(Math, LookRotation,
                         ::testing::Values(LookCase{{1, 0, 0}, {0, 90, 0}},
                                           LookCase{{0, 0, 1}, {0, 0, 0}},
                                           LookCase{{0, 0, -3}, {0, 180, 0}},
                                           LookCase{{-1, 0, 0}, {0, 270, 0}},
                                           LookCase{{1, 1, 0}, {315, 90, 0}}));

TEST(Math, LookRotationAlongUpStaysFinite) {
    // Crossing these directions with up gives a zero vector, and normalising that would spread NaN
    // through the quaternion.
    for (const Vec3 f : {kUp, -kUp, 5.0f * kUp}) {
        const Quat q = look_rotation(f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(q[i]));
        }
        expect_vec(q * kForward, glm::normalize(f));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    // No direction at all gives identity.
    const Quat none = look_rotation(Vec3{0, 0, 0});
    expect_same_rotation(none, Quat{1, 0, 0, 0});
}

TEST(Math, Angles) {
    const Quat id{1, 0, 0, 0};
    EXPECT_NEAR(angle(id, euler_to_quat({0, 90, 0})), 90.0f, 1e-3f);
    // A yaw of 270 is 90 the short way round, and the angle reported is the shorter one.
    EXPECT_NEAR(angle(id, euler_to_quat({0, 270, 0})), 90.0f, 1e-3f);
    EXPECT_NEAR(angle(euler_to_quat({0, 90, 0}), -euler_to_quat({0, 90, 0})), 0.0f, 1e-2f);
    // Tiny turns are measured, not rounded to nothing or to the next representable cosine.
    const Quat tilted = euler_to_quat({-60, 0, 0});
    // At 0.01 degrees the cosine of the half angle differs from 1 by about 4e-9, less than a float
    // can show, so an arccosine of the dot product would return 0. The allowed error is 5 percent
    // of the angle.
    for (const float degrees : {0.001f, 0.01f, 0.03f}) {
        EXPECT_NEAR(angle(tilted, glm::angleAxis(glm::radians(degrees), kUp) * tilted), degrees,
                    degrees * 0.05f);
    }
    EXPECT_NEAR(angle(kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(angle(Vec3{2, 0, 0}, Vec3{-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_NEAR(angle(Vec3{1, 0, 0}, Vec3{1, 1, 0}), 45.0f, 1e-3f);
    // A zero vector has no direction; the answer is exactly 0, not NaN.
    EXPECT_EQ(angle(Vec3{0, 0, 0}, kUp), 0.0f);
}

TEST(Transform, ChildWorldPoseFollowsParent) {
    Scene scene("s", 0);
    Object& parent = scene.create_object("parent");
    Object& child = scene.create_object("child", &parent);
    parent.transform().set_position({1, 2, 3});
    parent.transform().set_euler_angles({0, 90, 0});
    parent.transform().set_local_scale({2, 2, 2});
    child.transform().set_local_position({1, 0, 0});
    child.transform().set_local_scale({1, 3, 1});

    // Scaled to 2, then yawed: +X becomes -Z.
    expect_vec(child.transform().position(), {1, 2, 1});
    expect_euler(child.transform().euler_angles(), {0, 90, 0});
    // Scales multiply per axis down the tree: 2 * 1, 2 * 3, 2 * 1.
    expect_vec(child.transform().lossy_scale(), {2, 6, 2});
    expect_vec(child.transform().forward(), kRight);

    child.transform().set_position({1, 2, 7});
    // The inverse path: subtracting the parent's position leaves {0, 0, 4}, undoing the yaw gives
    // {-4, 0, 0}, and dividing by the scale gives {-2, 0, 0}.
    expect_vec(child.transform().local_position(), {-2, 0, 0});
    expect_vec(parent.transform().inverse_transform_point({1, 2, 7}), {-2, 0, 0});
    child.transform().set_euler_angles({0, 0, 0});
    // The local yaw has to cancel the parent's 90, so -90 wraps to 270.
    expect_euler(child.transform().local_euler_angles(), {0, 270, 0});

    child.transform().set_local_position({0, 0, 0});
    child.transform().translate({0, 0, 1}, Space::Self); // along its world forward, +Z now
    // Moved by 1 world unit from {1, 2, 3}: the parent's scale of 2 does not stretch the step.
    expect_vec(child.transform().position(), {1, 2, 4});
    child.transform().translate({1, 0, 0}, Space::World);
    expect_vec(child.transform().position(), {2, 2, 4});
}

TEST(Transform, SetParentKeepsWorldPose) {
    Scene scene("s", 0);
    Object& parent = scene.create_object("parent");
    Object& child = scene.create_object("child");
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_euler_angles({0, 90, 0});
    child.transform().set_position({5, 1, 0});
    child.transform().set_euler_angles({0, 45, 0});

    child.set_parent(&parent);
    ASSERT_EQ(child.parent(), &parent);
    ASSERT_EQ(parent.children().size(), 1u);
    expect_vec(child.transform().position(), {5, 1, 0});
    expect_euler(child.transform().euler_angles(), {0, 45, 0});
    // The offset from the parent is {-5, 1, 0}; undoing its yaw of 90 turns -X into -Z.
    expect_vec(child.transform().local_position(), {0, 1, -5});
    expect_euler(child.transform().local_euler_angles(), {0, 315, 0});

    // Detaching keeps the world pose as well, which leaves local values equal to world ones for
    // the next step.
    child.set_parent(nullptr);
    EXPECT_TRUE(parent.children().empty());
    expect_vec(child.transform().position(), {5, 1, 0});
    expect_euler(child.transform().euler_angles(), {0, 45, 0});

    // Without keeping the world pose the local values stay.
    child.set_parent(&parent, false);
    expect_vec(child.transform().local_position(), {5, 1, 0});
    // The local {5, 1, 0} is now read in the parent's frame: yawed to {0, 1, -5}, then moved by
    // {10, 0, 0}.
    expect_vec(child.transform().position(), {10, 1, -5});
}

} // namespace
} // namespace nm
