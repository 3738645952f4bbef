// The cost of play that should not grow: frames and memory before any shot and after 10,000
// of the maze gun's bolts have flown and expired. Prints one line per state:
//   shots_bench shots N frame X us heap H MB rss Y MB objects Z
// The after figure should equal the before one: a spent bolt must leave nothing in the frame.
#include "engine/audio/register_types.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_types.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/register_types.h"
#include "game/maze/Shoot.h"
#include "game/maze/register_types.h"
#include "game/state/keys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

constexpr int kShots = 10000;
constexpr int kShotsPerFrame = 10;
constexpr double kFrameTime = 0.1; // the longest frame: bolts expire after 250 frames
constexpr int kTimedFrames = 200;

double rss_mb() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

double median_frame_us(nm::Runtime& runtime) {
    std::vector<double> t;
    for (int i = 0; i < kTimedFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        runtime.frame(1.0 / 60.0);
        t.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
    return t[t.size() / 2];
}

void report(int shots, nm::Runtime& runtime) {
    const double us = median_frame_us(runtime);
    // The heap in use is what play leaves behind; the resident size also keeps the allocator's
    // high-water mark of the bolts in flight.
    const double heap_mb = static_cast<double>(::mallinfo2().uordblks) / 1e6;
    std::printf("shots_bench shots %d frame %.1f us heap %.1f MB rss %.1f MB objects %zu\n", shots,
                us, heap_mb, rss_mb(), runtime.scene().objects().size());
}

} // namespace

int main() {
    nm::register_physics_types(nm::Registry::instance());
    nm::register_audio_types(nm::Registry::instance());
    nm::register_render_types(nm::Registry::instance());
    register_maze_types(nm::Registry::instance());
    const auto dir =
        std::filesystem::temp_directory_path() / ("nm_shots_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    nm::EngineContext context;
    const nm::ContextScope current(context);
    nm::PrefStore store(dir / "prefs.sqlite");
    context.prefs = &store;
    nm::Prefs::set_int(keys::Gun, 1);
    nm::Prefs::set_int(keys::patron, kShots + 1);

    // The gun and the maze's own bolt, with a floor under them.
    json maze;
    std::ifstream(std::string(NM_SOURCE_DIR) + "/scenes/1_maze.json") >> maze;
    json bolt;
    for (const json& t : maze["templates"]) {
        if (t["name"] == "Bolt") {
            bolt = t;
        }
    }
    const json scene = {
        {"name", "Shots"},
        {"objects",
         {{{"name", "Floor"},
           {"position", {0, -1, 0}},
           {"scale", {50, 1, 50}},
           {"components", {{{"type", "BoxCollider"}}}}},
          {{"name", "Gun"}, {"components", {{{"type", "Shoot"}, {"pool", "Bolt"}}}}}}},
        {"templates", {bolt}}};
    std::ofstream(dir / "shots.json") << scene.dump();

    {
        nm::PhysicsSystem physics;
        nm::Runtime runtime{nm::SceneCatalogue{}};
        runtime.add_subsystem(physics);
        nm::load_scene_file(runtime.scene(), dir / "shots.json");
        auto* gun = runtime.scene().find_component<Shoot>();
        for (int i = 0; i < 10; ++i) {
            runtime.frame(1.0 / 60.0);
        }
        report(0, runtime);
        for (int fired = 0; fired < kShots;) {
            for (int i = 0; i < kShotsPerFrame; ++i, ++fired) {
                // Spread out, as a player turns, so that the bolts do not all touch each other.
                const float yaw = static_cast<float>(fired) * 137.5f;
                const float pitch = static_cast<float>(fired % 17) * 5.0f - 40.0f;
                gun->transform().set_euler_angles({pitch, yaw, 0.0f});
                gun->shoot();
            }
            runtime.frame(kFrameTime);
        }
        // Until the last bolt has expired.
        for (int i = 0; i < 260; ++i) {
            runtime.frame(kFrameTime);
        }
        report(kShots, runtime);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
