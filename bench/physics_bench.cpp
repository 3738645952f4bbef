// One physics step of a maze-sized scene: walls, pickups, moving props and the player.
#include "engine/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using nm::BodyDesc;
using nm::BodyId;
using nm::BodyKind;
using nm::ShapeKind;

constexpr float kStep = 0.02f;
constexpr int kGrid = 25; // 25 x 24 = 600 wall boxes
constexpr float kCell = 4.f;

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
            wall.user = user++;
            world.add_body(wall);
        }
    }
    for (int i = 0; i < 150; ++i) {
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
            const float phase = t + static_cast<float>(i);
            world.set_pose(movers[i],
                           {static_cast<float>(i) * 3.f + std::sin(phase) * 2.f, 1.f,
                            2.f + std::cos(phase) * 40.f},
                           glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        world.move(id, glm::vec3(std::cos(t * 0.3f), -2.f, std::sin(t * 0.3f)) * 5.f * kStep);
        world.step(kStep);
        benchmark::DoNotOptimize(world.events().data());
    }
}
BENCHMARK(BM_MazeStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
