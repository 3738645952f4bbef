// The scene-facing physics layer, run through the real scene loader and frame loop on small
// fixture scenes: controllers, triggers, contacts, bodies, casts and scene changes.

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_types.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace nm {
namespace {

// Hooks append "Self<-Other" (trigger), "Self~Other" (collision) or "Self^Other" (controller
// hit) here, with "+rb" when the other side has a Rigidbody.
std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

std::map<std::string, int> tally() {
    std::map<std::string, int> counts;
    for (const std::string& e : journal()) {
        ++counts[e];
    }
    return counts;
}

class Recorder : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override {
        journal().push_back(object().name() + "<-" + other.object().name());
    }
    void on_collision_enter(Collision& c) override {
        journal().push_back(object().name() + "~" + c.object->name() +
                            (c.rigidbody != nullptr ? "+rb" : ""));
    }
    void on_controller_collider_hit(ControllerColliderHit& hit) override {
        journal().push_back(object().name() + "^" + hit.object->name() +
                            (hit.rigidbody != nullptr ? "+rb" : ""));
    }
};
NM_TEST_TYPE(Recorder, [](auto&) {});

// Moves its transform by `velocity` in each of its first `steps` fixed steps.
class Slider : public Behaviour {
public:
    Vec3 velocity{0.0f};
    int steps = 0;
    void fixed_update() override {
        if (steps > 0) {
            --steps;
            transform().translate(velocity, Space::World);
        }
    }
};
NM_TEST_TYPE(Slider, [](auto& t) {
    t.field("velocity", &Slider::velocity).field("steps", &Slider::steps);
});

// Moves its controller by `motion` in each of its first `steps` fixed steps.
class Walker : public Behaviour {
public:
    Vec3 motion{0.0f};
    int steps = 0;
    unsigned flags_seen = 0;
    int grounded_steps = 0;
    void fixed_update() override {
        if (steps > 0) {
            --steps;
            auto* cc = object().get_component<CharacterController>();
            flags_seen |= cc->move(motion);
            grounded_steps += cc->is_grounded() ? 1 : 0;
        }
    }
};
NM_TEST_TYPE(Walker,
             [](auto& t) { t.field("motion", &Walker::motion).field("steps", &Walker::steps); });

// Bobs its object up and down in the fixed step, as a walking camera does.
class Bob : public Behaviour {
public:
    void fixed_update() override {
        const Vec3 p = transform().local_position();
        transform().set_local_position({p.x, 1.6f + 0.05f * std::sin(phase_ += 0.5f), p.z});
    }

private:
    float phase_ = 0.0f;
};
NM_TEST_TYPE(Bob, [](auto&) {});

// Destroys whatever enters it, and deactivates it first when asked.
class Killer : public Behaviour {
public:
    static inline bool deactivate = false;
    void on_trigger_enter(Collider& other) override {
        if (deactivate) {
            other.object().set_active(false);
        }
        destroy(other.object());
    }
};
NM_TEST_TYPE(Killer, [](auto&) {});

SceneCatalogue fixtures(const std::vector<std::string>& names) {
    SceneCatalogue catalogue;
    for (std::size_t i = 0; i < names.size(); ++i) {
        catalogue.add(
            {static_cast<int>(i), names[i], "tests/engine/physics/fixtures/" + names[i] + ".json"});
    }
    return catalogue;
}

// A runtime with a physics system, on the first of the named fixture scenes.
class Stage {
public:
    explicit Stage(const std::vector<std::string>& scenes) : runtime(fixtures(scenes)) {
        runtime.add_subsystem(physics);
        runtime.load_scene_now(0);
        journal().clear();
    }
    // Frames of one fixed step each.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime.frame(kFixedStep);
        }
    }
    Object& object(const std::string& name) {
        Object* o = runtime.scene().find_any(name);
        if (o == nullptr) {
            throw std::runtime_error("no object " + name);
        }
        return *o;
    }

    test::ScopedContext context;
    PhysicsSystem physics; // outlives the runtime, which unloads its scene on the way out
    Runtime runtime;
};

struct WalkCase {
    std::string object;
    Vec3 min, max; // where it ends
    bool grounded_at_end;
    int min_grounded_steps;
    unsigned flags_seen; // each of these was reported at least once
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.object;
}

class ControllerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ControllerWalk, EndsWhereTheWorldLetsIt) {
    const WalkCase& c = GetParam();
    Stage stage({"controller"});
    stage.run(160);
    Object& o = stage.object(c.object);
    const Vec3 p = o.transform().position();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(p[axis], c.min[axis]) << "axis " << axis;
        EXPECT_LE(p[axis], c.max[axis]) << "axis " << axis;
    }
    const auto* walker = o.get_component<Walker>();
    EXPECT_EQ(o.get_component<CharacterController>()->is_grounded(), c.grounded_at_end);
    EXPECT_GE(walker->grounded_steps, c.min_grounded_steps);
    EXPECT_EQ(walker->flags_seen & c.flags_seen, c.flags_seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerWalk,
                         ::testing::Values(
                             // Into the wall at an angle: stopped at its face, sliding on along it.
                             WalkCase{"Slider",
                                      {-3.1f, -0.01f, 1.9f},
                                      {-2.9f, 0.01f, 2.0f},
                                      true,
                                      90,
                                      CollisionFlags::Sides | CollisionFlags::Below},
                             // A 0.25 m step is climbed; a 0.6 m one stops it at its face.
                             WalkCase{"LowClimber",
                                      {2.9f, 0.24f, -0.01f},
                                      {3.01f, 0.26f, 0.01f},
                                      true,
                                      55,
                                      CollisionFlags::Below},
                             WalkCase{"HighClimber",
                                      {1.4f, -0.01f, 7.99f},
                                      {1.5f, 0.01f, 8.01f},
                                      true,
                                      55,
                                      CollisionFlags::Sides | CollisionFlags::Below},
                             // Stands on the floor, and walks off its edge and falls.
                             WalkCase{"Stander",
                                      {-0.01f, -0.01f, 19.99f},
                                      {0.01f, 0.01f, 20.01f},
                                      true,
                                      150,
                                      CollisionFlags::Below},
                             WalkCase{"Leaver",
                                      {12.4f, -6.f, 19.99f},
                                      {12.6f, -1.f, 20.01f},
                                      false,
                                      50,
                                      CollisionFlags::Below}),
                         [](const auto& info) { return info.param.object; });

TEST(Triggers, OneEnterPerOverlapStartOnBothObjects) {
    Stage stage({"triggers"});
    stage.run(160);
    const std::map<std::string, int> expected{
        {"GateA<-BallA", 1},      {"BallA<-GateA", 1},      // passes through
        {"GateB<-BallB", 1},      {"BallB<-GateB", 1},      // stops inside
        {"Ring1<-Projectile", 1}, {"Projectile<-Ring1", 1}, // moved by script, no Rigidbody
        {"Ring2<-Projectile", 1}, {"Projectile<-Ring2", 1},
        {"Door<-Walker", 1},      {"Walker<-Door", 1}, // a character controller
    };
    // The ball that passes 5 cm beside the post is in no entry.
    EXPECT_EQ(tally(), expected);
}

TEST(Triggers, AnInactiveTriggerIsOutOfTheWorldUntilReactivated) {
    Stage stage({"triggers"});
    stage.run(1);
    Object& gate = stage.object("GateB");
    gate.set_active(false);
    stage.run(80); // BallB has come to rest inside the gate's volume
    EXPECT_EQ(tally().count("GateB<-BallB"), 0u);
    EXPECT_EQ(tally().count("BallB<-GateB"), 0u);
    gate.set_active(true);
    stage.run(10);
    EXPECT_EQ(tally()["GateB<-BallB"], 1);
    EXPECT_EQ(tally()["BallB<-GateB"], 1);
}

struct TrapCase {
    std::string name;
    bool deactivate; // inside the hook, before destroying
    int ball_enters; // what the destroyed balls still hear of the trap
};

class TrapTest : public ::testing::TestWithParam<TrapCase> {};

// Three balls enter in the same step; the trap's hook removes each one in turn.
TEST_P(TrapTest, DestroyingTheOtherObjectInsideTheHookIsSafe) {
    const TrapCase& c = GetParam();
    Killer::deactivate = c.deactivate;
    Stage stage({"trap"});
    stage.run(60);
    for (const char* ball : {"Ball1", "Ball2", "Ball3"}) {
        EXPECT_EQ(stage.runtime.scene().find_any(ball), nullptr) << ball;
        EXPECT_EQ(tally()[std::string(ball) + "<-Trap"], c.ball_enters) << ball;
    }
    EXPECT_EQ(journal().size(), 3u * static_cast<unsigned>(c.ball_enters));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrapTest,
                         ::testing::Values(TrapCase{"destroy", false, 1},
                                           TrapCase{"deactivate_and_destroy", true, 0}),
                         [](const auto& info) { return info.param.name; });

struct PushCase {
    std::string name;
    std::function<void(Rigidbody&)> push;
    int frames_pushing; // the push is repeated before each of these frames
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class RestingBody : public ::testing::TestWithParam<PushCase> {};

TEST_P(RestingBody, MovesWhenPushed) {
    Stage stage({"bodies"});
    stage.run(200);
    Object& box = stage.object("Resting");
    auto& rb = *box.get_component<Rigidbody>();
    const Vec3 rest = box.transform().position();
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.01f);
    EXPECT_TRUE(rb.is_sleeping());

    for (int i = 0; i < GetParam().frames_pushing; ++i) {
        GetParam().push(rb);
        stage.run(1);
    }
    stage.run(20);
    EXPECT_GT(box.transform().position().x - rest.x, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestingBody,
    ::testing::Values(
        PushCase{
            "impulse_at_point",
            [](Rigidbody& rb) {
                rb.add_force_at_position({6, 0, 0}, rb.transform().position() + Vec3(0, 0.4f, 0));
            },
            1},
        PushCase{"impulse",
                 [](Rigidbody& rb) {
                     rb.add_impulse({6, 0, 0});
                 },
                 1},
        PushCase{"force",
                 [](Rigidbody& rb) {
                     rb.add_force({100, 0, 0});
                 },
                 10},
        PushCase{"velocity",
                 [](Rigidbody& rb) {
                     rb.set_velocity({3, 0, 0});
                 },
                 1}),
    [](const auto& info) { return info.param.name; });

TEST(Contacts, FallingBodyAndControllerBothHearOfIt) {
    Stage stage({"bodies"});
    stage.run(60);
    auto counts = tally();
    EXPECT_EQ(counts["Catcher~Falling+rb"], 1);
    EXPECT_EQ(counts["Falling~Catcher"], 1);
    // The falling body's pose reaches its transform.
    EXPECT_LT(stage.object("Falling").transform().position().y, 2.5f);
}

TEST(Contacts, ControllerWalkingIntoALooseBoxHitsItsRigidbody) {
    Stage stage({"bodies"});
    stage.run(60);
    auto counts = tally();
    EXPECT_GE(counts["Pusher^Loose+rb"], 1);
    EXPECT_GE(counts["Pusher^Floor"], 1);
    EXPECT_EQ(counts.count("Pusher^Floor+rb"), 0u);
    // Walking on into it moves neither through the other.
    EXPECT_GE(stage.object("Loose").transform().position().x -
                  stage.object("Pusher").transform().position().x,
              0.99f);
}

struct CastCase {
    std::string target; // "" for a miss
    Vec3 origin;
    float radius;
    Vec3 top; // the highest point of the target below the origin, when it is level
};

void PrintTo(const CastCase& c, std::ostream* os) {
    *os << (c.target.empty() ? "miss" : c.target);
}

class SphereCast : public ::testing::TestWithParam<CastCase> {};

TEST_P(SphereCast, DownOntoColliders) {
    const CastCase& c = GetParam();
    Stage stage({"casts"});
    stage.run(1);
    RaycastHit hit;
    const bool found = Physics::sphere_cast(c.origin, c.radius, {0, -1, 0}, hit, 20.f);
    ASSERT_EQ(found, !c.target.empty());
    if (!found) {
        return;
    }
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->object().name(), c.target);
    // The ramp's top face is its turned up axis, 0.5 m from its centre.
    const Transform& t = stage.object(c.target).transform();
    const bool ramp = c.target == "Ramp";
    const Vec3 normal = ramp ? t.up() : kUp;
    const Vec3 on_face = ramp ? t.position() + normal * 0.5f : c.top;
    // The sphere stops when its centre is one radius off the face.
    const float distance = (glm::dot(c.origin - on_face, normal) - c.radius) / normal.y;
    EXPECT_GT(glm::dot(hit.normal, normal), 0.999f);
    EXPECT_NEAR(hit.distance, distance, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereCast,
    ::testing::Values(
        // The ramp turned 30 degrees: the hit's normal is the ramp's, not straight up.
        CastCase{"Ramp", {0.5f, 10, 0}, 0.3f, {}},
        // Box size times scale; sphere radius times the largest scale component.
        CastCase{"Wide", {24.5f, 10, 4.5f}, 0.2f, {24.5f, 0.5f, 4.5f}},
        CastCase{"Ball", {40, 10, 0}, 0.2f, {40, 1, 0}},
        // Triggers are passed through.
        CastCase{"", {60, 10, 0}, 0.2f, {}}),
    [](const auto& info) { return info.param.target.empty() ? "Ghost" : info.param.target; });

TEST(SceneLoad, ClearsTheWorldAndKeepsGravity) {
    Stage stage({"casts", "empty"});
    stage.run(1);
    Physics::set_gravity({0, -5, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphere_cast({24, 10, 0}, 0.2f, {0, -1, 0}, hit, 20.f));
    stage.runtime.load_scene_now(1);
    stage.run(1);
    EXPECT_FALSE(Physics::sphere_cast({24, 10, 0}, 0.2f, {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(Physics::gravity(), Vec3(0, -5, 0));
    Physics::set_gravity(kDefaultGravity);
}

// Steps at 50 Hz, frames at 60: the drawn camera moves on every frame, the stepped one does not.
TEST(SmoothFrames, WalkingPlayersCameraAdvancesOnEveryFrame) {
    Stage stage({"walk"});
    Object& camera = stage.object("Camera");
    // Under way: the first step starts from standing.
    stage.runtime.frame(1.0 / 60.0);
    stage.runtime.frame(1.0 / 60.0);
    float drawn = camera.transform().render_position().z;
    float stepped = camera.transform().position().z;
    int still_stepped = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        stage.runtime.frame(1.0 / 60.0);
        const float now_drawn = camera.transform().render_position().z;
        const float now_stepped = camera.transform().position().z;
        // 5 m/s is 0.083 m a frame.
        EXPECT_GT(now_drawn - drawn, 0.07f) << "frame " << frame;
        EXPECT_LT(now_drawn - drawn, 0.1f) << "frame " << frame;
        EXPECT_LE(now_drawn, now_stepped) << "drawn between the last two steps";
        still_stepped += now_stepped == stepped ? 1 : 0;
        drawn = now_drawn;
        stepped = now_stepped;
    }
    EXPECT_EQ(still_stepped, 20) << "one frame in six runs no step";

    // Moved between frames (a teleport), it is drawn where it is at once.
    stage.object("Player").transform().set_position({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(camera.transform().render_position().z, 1.0f, 1e-5f);
}

} // namespace
} // namespace nm
