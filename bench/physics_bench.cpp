// A maze-sized scene: walls, pickups, moving props and the player. One physics step on the
// world alone, and one whole frame of a scene built from components, with and without physics.
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <optional>

namespace {

using nm::BodyDesc;
using nm::BodyId;
using nm::BodyKind;
using nm::ShapeKind;

// Besides the physics step this is the frame time in BM_MazeFrame, which means to hold one fixed
// step per frame, so a change here can alter how many steps a frame runs.
constexpr float kStep = 0.02f;
constexpr int kGrid = 25; // 25 x 24 = 600 wall boxes
constexpr float kCell = 4.f;

// Fills in both the box size and the sphere radius whatever the shape, so a caller picks just the
// kind and position. A body with other extents overwrites them afterwards, as the floor does.
BodyDesc make(ShapeKind shape, BodyKind kind, glm::vec3 position, bool trigger = false) {
    BodyDesc desc;
    desc.shape.kind = shape;
    desc.shape.size = {kCell, 3.f, 0.3f};
    desc.shape.radius = 0.5f;
    desc.kind = kind;
    desc.trigger = trigger;
    desc.position = position;
    return desc;
}

// Builds by hand the layout that build_maze makes from components, with the same positions, sizes
// and prop paths. Change both together, or the bare step and the whole frame no longer measure the
// same maze.
void BM_MazeStep(benchmark::State& state) {
    nm::PhysicsWorld world;
    std::uint64_t user = 1;
    BodyDesc floor = make(ShapeKind::Box, BodyKind::Static, {50, -0.5f, 50});
    floor.shape.size = {200, 1, 200};
    world.add_body(floor);
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j + 1 < kGrid; ++j) {
            BodyDesc wall =
                make(ShapeKind::Box, BodyKind::Static,
                     {static_cast<float>(j) * kCell, 1.5f, static_cast<float>(i) * kCell});
            // Ids count up from 1 without a gap: walls take 1 to 600, pickups 601 to 750, movers
            // 751 to 780 and the player 781. The floor keeps the default id.
            wall.user = user++;
            world.add_body(wall);
        }
    }
    for (int i = 0; i < 150; ++i) {
        // Pickups fill rows of 15, with the remainder as column and the integer quotient as row: i
        // = 37 gives column 7 and row 2, so x = 7 * 6 + 2 = 44 and z = 2 * 9 + 2 = 20.
        BodyDesc pickup = make(
            ShapeKind::Sphere, BodyKind::Static,
            {static_cast<float>(i % 15) * 6.f + 2.f, 1.f, static_cast<float>(i / 15) * 9.f + 2.f},
            true);
        pickup.user = user++;
        world.add_body(pickup);
    }
    BodyId movers[30];
    for (int i = 0; i < 30; ++i) {
        BodyDesc mover =
            make(ShapeKind::Sphere, BodyKind::Kinematic, {static_cast<float>(i) * 3.f, 1.f, 2.f});
        mover.user = user++;
        movers[i] = world.add_body(mover);
    }
    nm::ControllerDesc player;
    player.user = user++;
    player.position = {2, 0, 2};
    const nm::ControllerId id = world.add_controller(player);

    float t = 0.f;
    for (auto _ : state) {
        t += kStep;
        for (int i = 0; i < 30; ++i) {
            // One radian between neighbours spreads the movers along their paths, so they do not
            // all swing together. Their z runs between -38 and 42.
            const float phase = t + static_cast<float>(i);
            world.set_pose(movers[i],
                           {static_cast<float>(i) * 3.f + std::sin(phase) * 2.f, 1.f,
                            2.f + std::cos(phase) * 40.f},
                           glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        // The controller takes a displacement, not a velocity, hence the factor kStep: 5 * 0.02
        // moves it 0.1 sideways and 0.2 down per step. The heading turns 0.3 radians per second, a
        // full circle in about 21 seconds. Poses and this move come before step, so the step works
        // on the current positions.
        world.move(id, glm::vec3(std::cos(t * 0.3f), -2.f, std::sin(t * 0.3f)) * 5.f * kStep);
        world.step(kStep);
        benchmark::DoNotOptimize(world.events().data());
    }
}
BENCHMARK(BM_MazeStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Swings its object to and fro each frame, as a patrolling prop does.
class Patrol : public nm::Behaviour {
public:
    // The phase is also the prop's place in the row: update multiplies it by 3 for the centre of
    // the swing in x. Passing the index i therefore gives the same path as mover i in BM_MazeStep.
    explicit Patrol(float phase) : phase_(phase) {}
    void update() override {
        // Follows the frame's time rather than kStep, because update runs once per frame, while
        // Stroll counts fixed steps.
        t_ += nm::Time::delta_time();
        const float a = t_ + phase_;
        transform().set_position({phase_ * 3.f + std::sin(a) * 2.f, 1.f, 2.f + std::cos(a) * 40.f});
    }

private:
    float phase_;
    float t_ = 0.f;
};

// Walks the player in a slow circle, falling as the game's mover does.
class Stroll : public nm::Behaviour {
public:
    void fixed_update() override {
        t_ += kStep;
        // The controller must be on the same object, since the pointer is used without a check;
        // build_maze adds it to the player before this behaviour.
        auto* cc = object().get_component<nm::CharacterController>();
        cc->move(glm::vec3(std::cos(t_ * 0.3f), -2.f, std::sin(t_ * 0.3f)) * 5.f * kStep);
    }

private:
    float t_ = 0.f;
};

void build_maze(nm::Scene& scene) {
    nm::Object& floor = scene.create_object("Floor");
    floor.transform().set_position({50, -0.5f, 50});
    floor.add_component<nm::BoxCollider>().size = {200, 1, 200};
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j + 1 < kGrid; ++j) {
            nm::Object& wall = scene.create_object("Wall");
            wall.transform().set_position(
                {static_cast<float>(j) * kCell, 1.5f, static_cast<float>(i) * kCell});
            wall.add_component<nm::BoxCollider>().size = {kCell, 3.f, 0.3f};
        }
    }
    for (int i = 0; i < 150; ++i) {
        nm::Object& pickup = scene.create_object("Pickup");
        pickup.transform().set_position(
            {static_cast<float>(i % 15) * 6.f + 2.f, 1.f, static_cast<float>(i / 15) * 9.f + 2.f});
        pickup.add_component<nm::SphereCollider>().isTrigger = true;
    }
    for (int i = 0; i < 30; ++i) {
        nm::Object& prop = scene.create_object("Prop");
        prop.transform().set_position({static_cast<float>(i) * 3.f, 1.f, 2.f});
        // Kinematic, because Patrol places the prop through its transform; a dynamic body would be
        // moved by gravity and contacts as well.
        prop.add_component<nm::Rigidbody>().isKinematic = true;
        prop.add_component<nm::SphereCollider>();
        prop.add_component<Patrol>(static_cast<float>(i));
    }
    nm::Object& player = scene.create_object("Player");
    player.transform().set_position({2, 0, 2});
    player.add_component<nm::CharacterController>();
    player.add_component<Stroll>();
}

// One frame holding one fixed step; state.range(0) says whether physics runs.
void BM_MazeFrame(benchmark::State& state) {
    // Declaration order matters here: the context is made current before the engine objects are
    // created, and destruction runs in reverse, so the runtime goes before the physics system it
    // was given, and the context goes last.
    nm::EngineContext context;
    const nm::ContextScope current(context);
    // Stays empty for argument 0, so that run constructs no physics system at all, while the scene
    // and its behaviours are the same in both runs.
    std::optional<nm::PhysicsSystem> physics;
    if (state.range(0) != 0) {
        physics.emplace();
    }
    nm::Runtime runtime{nm::SceneCatalogue{}};
    if (physics) {
        runtime.add_subsystem(*physics);
    }
    build_maze(runtime.scene());
    runtime.frame(kStep); // starts every component
    for (auto _ : state) {
        runtime.frame(kStep);
    }
}
// Subtracting the physics:0 time from the physics:1 time estimates what physics adds to a frame.
BENCHMARK(BM_MazeFrame)
    ->ArgName("physics")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
