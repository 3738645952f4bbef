/*
 * Drives a PhysicsWorld directly, with no scene or components around it, and checks triggers,
 * contacts, forces, sphere casts and rejected bodies. Each test builds its own world, so no state
 * passes between tests. The usual path is to add bodies tagged with a user number, call step, then
 * read events, positions or velocities back. Events describe the latest step only, so a test that
 * needs a total over many steps must read them after each one.
 */
#include "tests/engine/physics/world_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nm {
namespace {

using test::add_box;
using test::add_floor;
using test::add_ramp;
using test::add_sphere;
using test::kStep;

// Matches the user on either side of the event, because a collision may report its two bodies in
// either order. It sees only the last step's events.
int count_events(const PhysicsWorld& world, ContactEvent::Kind kind, std::uint64_t user) {
    const auto& events = world.events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
        return e.kind == kind && (e.a == user || e.b == user);
    }));
}

struct TriggerShape {
    ShapeKind kind;
    glm::vec3 position;
};

struct TriggerCase {
    std::string name;
    std::vector<TriggerShape> triggers; // unit box or sphere of radius 0.5
    std::vector<glm::vec3> path;        // the mover's waypoints, walked in 5 cm steps
    // Total of enter events over the whole walk, not of distinct triggers: leaving one trigger and
    // coming back counts 2.
    int enters;
};

class TriggerTest : public ::testing::TestWithParam<TriggerCase> {};

// A kinematic sphere of radius 0.5, moved only with set_pose, walks the path one step per
// physics step and then rests at its end.
TEST_P(TriggerTest, ReportsOneEnterPerOverlapStart) {
    const TriggerCase& c = GetParam();
    PhysicsWorld world;
    // Numbered from 100 up so that no trigger shares the mover's user, 7.
    std::uint64_t user = 100;
    for (const TriggerShape& t : c.triggers) {
        BodyDesc desc;
        desc.shape.kind = t.kind;
        desc.trigger = true;
        desc.user = user++;
        desc.position = t.position;
        world.add_body(desc);
    }
    const BodyId mover = add_sphere(world, c.path.front(), 0.5f, 7, BodyKind::Kinematic);
    int enters = 0;
    std::vector<std::uint64_t> entered;
    const auto run_step = [&](glm::vec3 p) {
        // The pose is set before the step, so the events read below belong to the overlap at p.
        world.set_pose(mover, p, glm::quat(1.f, 0.f, 0.f, 0.f));
        world.step(kStep);
        for (const ContactEvent& e : world.events()) {
            ASSERT_EQ(e.kind, ContactEvent::TriggerEnter);
            // In a trigger event, a is the trigger and b is the body that entered it.
            EXPECT_EQ(e.b, 7u);
            entered.push_back(e.a);
            ++enters;
        }
    };
    run_step(c.path.front());
    for (std::size_t i = 1; i < c.path.size(); ++i) {
        const glm::vec3 from = c.path[i - 1];
        const glm::vec3 to = c.path[i];
        // A leg from x = -3 to x = 0 gives 3 / 0.05 = 60 steps. The minimum of 1 keeps the
        // division by n below valid when two waypoints lie closer than 5 cm or coincide.
        const int n = std::max(1, static_cast<int>(glm::length(to - from) / 0.05f));
        for (int k = 1; k <= n; ++k) {
            run_step(from + (to - from) * (static_cast<float>(k) / static_cast<float>(n)));
        }
    }
    // Resting at the end shows that a lasting overlap is not reported again: EnterAndStay would
    // otherwise count more than 1.
    for (int k = 0; k < 20; ++k) {
        run_step(c.path.back());
    }
    EXPECT_EQ(enters, c.enters);
    // std::unique drops only neighbouring duplicates, hence the sort. The distinct count catches
    // one trigger reporting twice in place of two reporting once: ThroughTwoTriggers needs min(2,
    // 2) = 2 different users, while LeaveAndReenter needs min(2, 1) = 1.
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(std::unique(entered.begin(), entered.end()) - entered.begin(),
              std::min<long>(enters, static_cast<long>(c.triggers.size())));
}

// About 0.583 on each axis. That is less than the radii's sum of 1, so the bounding boxes overlap
// although the spheres don't; a test on boxes alone would report a false enter.
const float kDiagonal = 1.01f / std::sqrt(3.f); // 1 cm gap between radius-0.5 spheres

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerTest,
    ::testing::Values(
        TriggerCase{"EnterAndStay", {{ShapeKind::Sphere, {0, 0, 0}}}, {{-3, 0, 0}, {0, 0, 0}}, 1},
        TriggerCase{"SpheresOneCentimetreApartDiagonally",
                    {{ShapeKind::Sphere, {0, 0, 0}}},
                    {{3, 3, 3}, {kDiagonal, kDiagonal, kDiagonal}},
                    0},
        TriggerCase{"SphereOneCentimetreFromBoxCorner",
                    {{ShapeKind::Box, {0, 0, 0}}},
                    {{3, 3, 3}, glm::vec3(0.5f) + glm::vec3(0.51f / std::sqrt(3.f))},
                    0},
        TriggerCase{"LeaveAndReenter",
                    {{ShapeKind::Sphere, {0, 0, 0}}},
                    {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 0, 0}},
                    2},
        TriggerCase{"ThroughTwoTriggers",
                    {{ShapeKind::Sphere, {0, 0, 0}}, {ShapeKind::Sphere, {3, 0, 0}}},
                    {{-3, 0, 0}, {6, 0, 0}},
                    2}),
    [](const auto& info) { return info.param.name; });

// The spheres overlap throughout, their centres 0.5 apart against radii adding up to 1.5, so only
// disabling the trigger can end the overlap. The step taken while it is disabled lets the world
// register that end before the trigger returns.
TEST(PhysicsWorldTest, DisabledTriggerLeavesAndReportsAgainWhenEnabled) {
    PhysicsWorld world;
    const BodyId trigger = add_sphere(world, {0, 0, 0}, 1.f, 5, BodyKind::Static, true);
    add_sphere(world, {0.5f, 0, 0}, 0.5f, 6, BodyKind::Kinematic);
    world.step(kStep);
    EXPECT_EQ(count_events(world, ContactEvent::TriggerEnter, 5), 1);
    world.set_body_enabled(trigger, false);
    world.step(kStep);
    EXPECT_EQ(count_events(world, ContactEvent::TriggerEnter, 5), 0);
    world.set_body_enabled(trigger, true);
    world.step(kStep);
    EXPECT_EQ(count_events(world, ContactEvent::TriggerEnter, 5), 1);
}

TEST(PhysicsWorldTest, StaticBodiesInsideTriggersReportNothing) {
    PhysicsWorld world;
    add_sphere(world, {0, 0, 0}, 1.f, 5, BodyKind::Static, true);
    add_box(world, {0, 0, 0}, {1, 1, 1}, 6);
    world.step(kStep);
    EXPECT_TRUE(world.events().empty());
}

TEST(PhysicsWorldTest, ImpulseMovesSleepingBody) {
    PhysicsWorld world;
    add_floor(world);
    const BodyId box = add_box(world, {0, 0.5f, 0}, {1, 1, 1}, 2, BodyKind::Dynamic);
    for (int i = 0; i < 200 && !world.is_sleeping(box); ++i) {
        world.step(kStep);
    }
    // Without this the test could pass on a box that was still awake, and show nothing about
    // waking.
    ASSERT_TRUE(world.is_sleeping(box));
    const glm::vec3 before = world.position(box);
    // Applied at the box's centre, so the impulse pushes it along x without turning it.
    world.add_impulse_at(box, {3, 0, 0}, before);
    for (int i = 0; i < 10; ++i) {
        world.step(kStep);
    }
    EXPECT_GT(world.position(box).x - before.x, 0.1f);
}

// A removed body is gone from the world: nothing hits it any more.
TEST(PhysicsWorldTest, ARemovedBodyIsHitByNothing) {
    PhysicsWorld world;
    const BodyId wall = add_box(world, {0, 0, 5}, {4, 4, 1}, 9);
    // Shows that the wall is in the way of this cast; otherwise the miss after removal would prove
    // nothing.
    const CastHit before = world.sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 10.f);
    ASSERT_TRUE(before.hit);
    EXPECT_EQ(before.user, 9u);
    world.remove_body(wall);
    world.step(kStep);
    EXPECT_FALSE(world.sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 10.f).hit);
}

TEST(PhysicsWorldTest, ForceActsForOneStepOnly) {
    PhysicsWorld world;
    world.set_gravity({0, 0, 0});
    BodyDesc desc;
    desc.shape.kind = ShapeKind::Sphere;
    desc.kind = BodyKind::Dynamic;
    desc.mass = 2.f;
    const BodyId ball = world.add_body(desc);
    world.add_force(ball, {10, 0, 0});
    world.step(kStep);
    world.step(kStep);
    // One step of 10 N on 2 kg adds 5 * kStep. A force kept for the second step would give twice
    // that.
    EXPECT_NEAR(world.velocity(ball).x, 10.f / 2.f * kStep, 1e-4f);
}

TEST(PhysicsWorldTest, BodyMadeWithoutGravityFloats) {
    PhysicsWorld world;
    BodyDesc desc;
    desc.shape.kind = ShapeKind::Sphere;
    desc.kind = BodyKind::Dynamic;
    desc.position = {0, 5, 0};
    desc.use_gravity = false;
    const BodyId ball = world.add_body(desc);
    for (int i = 0; i < 50; ++i) {
        world.step(kStep);
    }
    EXPECT_NEAR(world.position(ball).y, 5.f, 1e-4f);
    world.set_body_enabled(ball, false);
    world.set_body_enabled(ball, true); // entering the world again keeps it weightless
    world.step(kStep);
    // Velocity is checked here because a single step of gravity shows in it at once, while the
    // position would hardly have changed.
    EXPECT_NEAR(world.velocity(ball).y, 0.f, 1e-4f);
}

TEST(PhysicsWorldTest, KinematicBodyHoldsUntilMadeDynamic) {
    PhysicsWorld world;
    const BodyId box = add_box(world, {0, 5, 0}, {1, 1, 1}, 2, BodyKind::Kinematic);
    for (int i = 0; i < 10; ++i) {
        world.step(kStep);
    }
    EXPECT_FLOAT_EQ(world.position(box).y, 5.f);
    world.set_kinematic(box, false);
    EXPECT_FALSE(world.is_kinematic(box));
    for (int i = 0; i < 10; ++i) {
        world.step(kStep);
    }
    EXPECT_LT(world.position(box).y, 4.9f);
}

TEST(PhysicsWorldTest, FallingBodyReportsOneCollisionEnterWithImpactVelocity) {
    PhysicsWorld world;
    add_floor(world, 1);
    const float drop = 2.f;
    add_sphere(world, {0, 0.5f + drop, 0}, 0.5f, 2, BodyKind::Dynamic);
    int enters = 0;
    for (int i = 0; i < 150; ++i) {
        world.step(kStep);
        for (const ContactEvent& e : world.events()) {
            ASSERT_EQ(e.kind, ContactEvent::CollisionEnter);
            ++enters;
            // Relative velocity and normal change sign with the order of a and b, so both are
            // turned to the ball's point of view.
            const float sign = e.a == 2u ? 1.f : -1.f; // the ball's velocity relative to the floor
            // The ball's underside starts 2 m above the floor, so it lands at sqrt(2 * 9.81 * 2),
            // about 6.26 m/s downwards. The tolerance is wide because the fall advances in whole
            // steps.
            EXPECT_NEAR(sign * e.relative_velocity.y, -std::sqrt(2.f * 9.81f * drop), 0.3f);
            EXPECT_NEAR(sign * e.normal.y, 1.f, 1e-3f);
            EXPECT_NEAR(e.point.y, 0.f, 0.05f);
        }
    }
    EXPECT_EQ(enters, 1);
}

// More resting contacts than the world keeps room for: each still lands and is held.
TEST(PhysicsWorldTest, ContactsBeyondThePoolStillCollide) {
    PhysicsWorld world;
    add_floor(world, 1);
    constexpr int kBalls = kContactPoolSize + 64;
    std::vector<BodyId> balls;
    for (int i = 0; i < kBalls; ++i) {
        // Rows of 20, spaced 1.5 m apart, wider than a ball's 1 m diameter, so the balls touch the
        // floor but not each other. Ball 21 stands at x = -13.5, z = -13.5.
        const glm::vec3 at{float(i % 20) * 1.5f - 15.f, 1.f, float(i / 20) * 1.5f - 15.f};
        balls.push_back(add_sphere(world, at, 0.5f, 2 + std::uint64_t(i), BodyKind::Dynamic));
    }
    int enters = 0;
    for (int i = 0; i < 60; ++i) {
        world.step(kStep);
        // The floor is user 1 and the balls start at 2, so this counts ball-to-floor contacts, one
        // expected per ball.
        enters += count_events(world, ContactEvent::CollisionEnter, 1);
    }
    EXPECT_EQ(enters, kBalls);
    for (const BodyId ball : balls) {
        EXPECT_NEAR(world.position(ball).y, 0.5f, 0.05f);
    }
}

TEST(PhysicsWorldTest, SphereCastReturnsRampNormalAndPassesTriggers) {
    PhysicsWorld world;
    add_ramp(world, 30.f, -5.f, 3);
    // This trigger spans y = 5 to 7, right in the cast's path above the ramp, and must not stop
    // it.
    add_sphere(world, {0, 6, 0}, 1.f, 4, BodyKind::Static, true);
    const CastHit hit = world.sphere_cast({0, 10, 0}, 0.3f, {0, -1, 0}, 20.f);
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.user, 3u);
    EXPECT_NEAR(hit.normal.x, -0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, std::sqrt(3.f) / 2.f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, 0.f, 1e-3f);
    // The ramp surface at x = 0 is 5 tan 30 high; the sphere stops touching it.
    const float surface = 5.f * std::tan(glm::radians(30.f));
    // The surface is about 2.887 high at x = 0. On a 30 degree slope a touching sphere's centre is
    // 0.3 / cos 30, about 0.346, straight above it, so the distance is about 6.77.
    EXPECT_NEAR(hit.distance, 10.f - surface - 0.3f / (std::sqrt(3.f) / 2.f), 0.01f);

    // The last argument names a user to ignore, here the ramp. The next cast keeps the ramp but is
    // only 2 m long, short of the 6.77 m needed.
    EXPECT_FALSE(world.sphere_cast({0, 10, 0}, 0.3f, {0, -1, 0}, 20.f, 3).hit);
    EXPECT_FALSE(world.sphere_cast({0, 10, 0}, 0.3f, {0, -1, 0}, 2.f).hit);
}

TEST(PhysicsWorldTest, RejectsBodiesBulletCannotSimulate) {
    PhysicsWorld world;
    BodyDesc mesh;
    mesh.shape.kind = ShapeKind::Mesh;
    mesh.shape.triangles = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.kind = BodyKind::Dynamic;
    EXPECT_THROW(world.add_body(mesh), std::invalid_argument);
    // Made static first, so that the incomplete triangle, two corners instead of three, is the
    // only reason left to reject the mesh.
    mesh.kind = BodyKind::Static;
    mesh.shape.triangles.pop_back();
    EXPECT_THROW(world.add_body(mesh), std::invalid_argument);
    BodyDesc massless;
    massless.kind = BodyKind::Dynamic;
    massless.mass = 0.f;
    EXPECT_THROW(world.add_body(massless), std::invalid_argument);
    EXPECT_THROW(world.position(99), std::out_of_range);
}

TEST(PhysicsWorldTest, MeshFloorHoldsDynamicBody) {
    PhysicsWorld world;
    BodyDesc floor;
    floor.shape.kind = ShapeKind::Mesh;
    // Every three points form a triangle; the two make a 10 m square at y = 0. The ball comes down
    // on the diagonal edge they share, so the floor must hold at the seam too.
    floor.shape.triangles = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5},
                             {-5, 0, -5}, {5, 0, 5},  {5, 0, -5}};
    world.add_body(floor);
    const BodyId ball = add_sphere(world, {0, 2, 0}, 0.5f, 2, BodyKind::Dynamic);
    for (int i = 0; i < 100; ++i) {
        world.step(kStep);
    }
    EXPECT_NEAR(world.position(ball).y, 0.5f, 0.05f);
}

} // namespace
} // namespace nm
