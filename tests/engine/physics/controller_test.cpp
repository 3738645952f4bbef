/*
 * Moves a character controller against walls, ledges, ramps, a floor's edge, dynamic bodies and a
 * trigger, and checks where it ends up and what is reported. The fixture gives each test a new
 * world. In the loops each move is followed by one physics step. Collision flags and hits come
 * from the move itself, whereas contact and trigger events are read after the step. Bodies and
 * controller are told apart by their user numbers, which the events and hits carry.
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

// This number identifies the controller in events, so no body in these tests may use it.
constexpr std::uint64_t kPlayer = 42;

// A default controller (radius 0.5, height 2, feet at its position) standing on a floor.
class ControllerTest : public ::testing::Test {
protected:
    ControllerId add_player(glm::vec3 position = {0, 0, 0}) {
        // Only the user and the position are set; radius, height, step offset and slope limit stay
        // at their defaults, on which the expected numbers depend.
        ControllerDesc desc;
        desc.user = kPlayer;
        desc.position = position;
        return world.add_controller(desc);
    }

    // Moves by `motion` per step for `steps` steps; returns the flags of every move or-ed.
    unsigned walk(ControllerId id, glm::vec3 motion, int steps) {
        unsigned flags = 0;
        for (int i = 0; i < steps; ++i) {
            // The flags are collected over all moves, so a contact during just one of them is
            // still seen.
            flags |= world.move(id, motion);
            world.step(kStep);
        }
        return flags;
    }

    PhysicsWorld world;
};

struct WallCase {
    std::string name;
    glm::vec3 motion; // per move; the wall's face is at x = 1.5
    int moves;
    // The expected z is the z of one move times the number of moves, because the wall must take
    // away only the motion towards it.
    float end_z;
};

class WallTest : public ControllerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, StopsAtWallAndKeepsTangentialMotion) {
    const WallCase& c = GetParam();
    add_floor(world);
    // The box is centred at x = 2 and is 1 wide, which puts its face at 1.5. It is 40 long, so the
    // longest walk, 8 m, stays beside it.
    add_box(world, {2, 2, 0}, {1, 4, 40}, 9);
    const ControllerId player = add_player();
    std::vector<ControllerHit> hits;
    unsigned flags = 0;
    bool wall_hit = false;
    for (int i = 0; i < c.moves; ++i) {
        flags |= world.move(player, c.motion, &hits);
        // Once set this stays true, so the wall needs to be among the hits of only one move.
        wall_hit = wall_hit || std::any_of(hits.begin(), hits.end(),
                                           [](const auto& h) { return h.user == 9u; });
        world.step(kStep);
    }
    const glm::vec3 p = world.controller_position(player);
    // The face at 1.5 less the radius of 0.5 leaves the centre at x = 1.
    EXPECT_NEAR(p.x, 1.f, 0.02f);
    EXPECT_NEAR(p.z, c.end_z, 0.02f);
    EXPECT_NEAR(p.y, 0.f, 0.02f);
    EXPECT_TRUE(flags & CollisionFlags::Sides);
    EXPECT_TRUE(wall_hit);
}

// Each case asks for more x than the 1 m available: 3 m, 3 m and 2 m. Along the wall nothing may
// be lost, so Diagonal ends at 30 * 0.1 = 3 and Shallow at 40 * 0.2 = 8.
INSTANTIATE_TEST_SUITE_P(Cases, WallTest,
                         ::testing::Values(WallCase{"HeadOn", {0.1f, -0.05f, 0}, 30, 0.f},
                                           WallCase{"Diagonal", {0.1f, -0.05f, 0.1f}, 30, 3.f},
                                           WallCase{"Shallow", {0.05f, 0, 0.2f}, 40, 8.f}),
                         [](const auto& info) { return info.param.name; });

struct LedgeCase {
    std::string name;
    float height; // of the ledge whose face is at x = 1.5
    bool climbs;
};

class LedgeTest : public ControllerTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeTest, StepsUpOnlyWithinStepOffset) {
    const LedgeCase& c = GetParam();
    add_floor(world);
    // The centre is at half the height, so the box stands on the floor with its top at exactly
    // c.height. It reaches from x = 1.5 to 6.5, and a walk of 4 m ends on top of it.
    add_box(world, {4, 0.5f * c.height, 0}, {5, c.height, 40}, 9);
    const ControllerId player = add_player();
    // The downward part keeps the controller on the ground and brings it down onto the ledge after
    // a step up.
    walk(player, {0.1f, -0.1f, 0}, 40);
    const glm::vec3 p = world.controller_position(player);
    if (c.climbs) {
        EXPECT_NEAR(p.y, c.height, 0.02f);
        EXPECT_GT(p.x, 3.f);
    } else {
        EXPECT_NEAR(p.y, 0.f, 0.02f);
        // A ledge that is too high acts like a wall: the centre stops one radius before the face.
        EXPECT_NEAR(p.x, 1.f, 0.02f);
    }
    EXPECT_TRUE(world.is_grounded(player));
}

// The heights lie on both sides of the default step offset: 0.25 is climbed and 0.6 is not.
INSTANTIATE_TEST_SUITE_P(Cases, LedgeTest,
                         ::testing::Values(LedgeCase{"Low", 0.25f, true},
                                           LedgeCase{"Small", 0.1f, true},
                                           LedgeCase{"High", 0.6f, false}),
                         [](const auto& info) { return info.param.name; });

struct RampCase {
    std::string name;
    float degrees;
    bool walkable;
};

class RampTest : public ControllerTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(RampTest, ClimbsOnlySlopesWithinLimit) {
    const RampCase& c = GetParam();
    add_floor(world);
    // The foot of the ramp is at x = 1.5, and the surface rises towards positive x.
    add_ramp(world, c.degrees, 1.5f, 9);
    const ControllerId player = add_player();
    walk(player, {0.1f, -0.1f, 0}, 60);
    const glm::vec3 p = world.controller_position(player);
    if (c.walkable) {
        // On the 40 degree ramp a height of 1.5 lies about 1.8 m beyond the foot, so the
        // controller has really climbed and not just stepped up.
        EXPECT_GT(p.y, 1.5f);
        EXPECT_TRUE(world.is_grounded(player));
    } else {
        // The limit is above zero because the controller may still rise a little at the foot; it
        // must not get further up the slope.
        EXPECT_LT(p.y, 0.35f);
        EXPECT_LT(p.x, 1.6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RampTest,
                         ::testing::Values(RampCase{"Gentle", 40.f, true},
                                           RampCase{"Steep", 60.f, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ControllerTest, StandsGroundedThenFallsOffTheEdge) {
    add_floor(world, 1, -20.f, 2.f);
    const ControllerId player = add_player();
    // Even a move of zero length has to find the floor, and is_grounded then agrees with the flags
    // of that move.
    EXPECT_EQ(world.move(player, {0, 0, 0}) & CollisionFlags::Below, CollisionFlags::Below);
    EXPECT_TRUE(world.is_grounded(player));

    // Walk at 2 m/s with gravity applied the way the game does it.
    float fall_speed = 0.f;
    int airborne_steps = 0;
    for (int i = 0; i < 100; ++i) {
        // On the ground a small constant speed presses the controller down, so the next move meets
        // the floor again. In the air the speed grows by 9.81 * kStep with each step.
        fall_speed = world.is_grounded(player) ? -1.f : fall_speed - 9.81f * kStep;
        world.move(player, glm::vec3(2.f, fall_speed, 0.f) * kStep);
        world.step(kStep);
        airborne_steps += world.is_grounded(player) ? 0 : 1;
    }
    const glm::vec3 p = world.controller_position(player);
    EXPECT_FALSE(world.is_grounded(player));
    EXPECT_GT(airborne_steps, 30);
    EXPECT_LT(p.y, -3.f);
    // Each move was a velocity times kStep, so the reported velocity must give back the speeds of
    // the last move.
    EXPECT_NEAR(world.controller_velocity(player).y, fall_speed, 1e-3f);
    EXPECT_NEAR(world.controller_velocity(player).x, 2.f, 1e-3f);
}

TEST_F(ControllerTest, DynamicBodyLandingOnControllerReportsBothUsers) {
    add_floor(world);
    const ControllerId player = add_player();
    // The ball's lowest point starts at 2.7 and the controller's top is at 2, so they are apart at
    // first and the contact has to begin during the loop.
    add_sphere(world, {0, 3, 0}, 0.3f, 7, BodyKind::Dynamic);
    bool met = false;
    for (int i = 0; i < 60 && !met; ++i) {
        world.move(player, {0, -0.01f, 0});
        world.step(kStep);
        for (const ContactEvent& e : world.events()) {
            // Which side of the pair comes first is left open. As 7 is less than 42, the smaller
            // number must be the ball and the larger one the controller.
            met = met || (e.kind == ContactEvent::CollisionEnter && std::min(e.a, e.b) == 7u &&
                          std::max(e.a, e.b) == kPlayer);
        }
    }
    EXPECT_TRUE(met);
}

TEST_F(ControllerTest, WalkingIntoDynamicBoxReportsItsBody) {
    add_floor(world);
    const BodyId box = add_box(world, {2, 0.5f, 0}, {1, 1, 1}, 7, BodyKind::Dynamic);
    const ControllerId player = add_player();
    std::vector<ControllerHit> hits;
    // This points into hits. The loop ends as soon as it is set, before another move can change
    // the vector, so it is still valid in the checks below.
    const ControllerHit* found = nullptr;
    for (int i = 0; i < 20 && found == nullptr; ++i) {
        world.move(player, {0.1f, -0.05f, 0}, &hits);
        world.step(kStep);
        const auto it =
            std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.user == 7u; });
        found = it == hits.end() ? nullptr : &*it;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->body, box);
    // The normal points from the box towards the controller, against the direction of the walk.
    EXPECT_NEAR(found->normal.x, -1.f, 1e-2f);
    // The move (0.1, -0.05, 0) has the length sqrt(0.01 + 0.0025) = sqrt(0.0125), about 0.112. The
    // hit reports the requested move as a unit direction, here x = 0.894, and that length.
    EXPECT_NEAR(found->move_direction.x, 0.1f / std::sqrt(0.0125f), 1e-3f);
    EXPECT_NEAR(found->move_length, std::sqrt(0.0125f), 1e-4f);
}

TEST_F(ControllerTest, EntersTriggerOnce) {
    add_floor(world);
    // The trigger covers x from 1.5 to 2.5. The walk of 4 m enters it at about x = 1, stays inside
    // for many steps and leaves at about x = 3, without being stopped by it.
    add_sphere(world, {2, 1, 0}, 0.5f, 8, BodyKind::Static, true);
    const ControllerId player = add_player();
    int enters = 0;
    for (int i = 0; i < 40; ++i) {
        world.move(player, {0.1f, -0.05f, 0});
        world.step(kStep);
        for (const ContactEvent& e : world.events()) {
            // In a trigger event the trigger is a and the visitor is b, so no swapped order is
            // accepted here.
            enters += e.kind == ContactEvent::TriggerEnter && e.a == 8u && e.b == kPlayer;
        }
    }
    EXPECT_EQ(enters, 1);
}

TEST_F(ControllerTest, DisabledControllerDoesNotMove) {
    add_floor(world);
    const ControllerId player = add_player();
    world.set_controller_enabled(player, false);
    // The move returns no flags at all, and the position is compared exactly since it must not
    // change.
    EXPECT_EQ(world.move(player, {1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(world.controller_position(player), glm::vec3(0.f));
}

TEST_F(ControllerTest, ShapeChangeKeepsPosition) {
    add_floor(world);
    const ControllerId player = add_player({1, 0, 1});
    // The offset of 0.5 is half the new height, so the feet stay at the controller's position. The
    // next move down therefore meets the floor at once.
    world.set_controller_shape(player, 0.3f, 1.f, {0, 0.5f, 0});
    EXPECT_EQ(world.controller_position(player), glm::vec3(1, 0, 1));
    EXPECT_TRUE(world.move(player, {0, -0.1f, 0}) & CollisionFlags::Below);
    EXPECT_NEAR(world.controller_position(player).y, 0.f, 0.01f);
}

} // namespace
} // namespace nm
