// A maze-sized frame: ~600 static walls on a floor under a sky, 100 moving balls and 50
// interface quads, in a hidden 1280x720 window.
//   render_bench [--camera X,Y,Z] [--frames N] [--no-msaa] [benchmark flags...]
#include "engine/platform/sdl_window.h"
#include "engine/render/renderer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

namespace {

glm::vec3 g_camera{0.0f, 14.0f, -14.0f};
int g_frames = 300;
bool g_msaa = true;

glm::mat4 box_at(glm::vec3 pos, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), pos), scale);
}

void build_maze(nm::Renderer& r) {
    const nm::Material bricks{{0.62f, 0.3f, 0.22f, 1.0f}, nm::Pattern::Brick, 1.0f, {}, false};
    const nm::Material stone{{0.55f, 0.55f, 0.52f, 1.0f}, nm::Pattern::Stone, 1.0f, {}, false};
    const nm::Material grass{{0.3f, 0.5f, 0.18f, 1.0f}, nm::Pattern::Grass, 1.0f, {}, false};
    r.begin_static();
    r.add_static(r.mesh_plane(), grass, box_at({0, 0, 25}, {70, 1, 70}));
    // A 25 x 24 grid of wall pieces, alternating directions like corridors.
    int count = 0;
    for (int z = 0; z < 24; ++z) {
        for (int x = 0; x < 25; ++x, ++count) {
            const bool along_x = ((x * 7 + z * 13) % 5) < 3;
            const glm::vec3 scale =
                along_x ? glm::vec3(2.4f, 2.5f, 0.3f) : glm::vec3(0.3f, 2.5f, 2.4f);
            r.add_static(r.mesh_box(), count % 4 == 0 ? stone : bricks,
                         box_at({x * 2.4f - 30.0f, 1.25f, z * 2.4f}, scale));
        }
    }
    r.end_static();
}

void BM_MazeFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    std::unique_ptr<nm::SdlWindow> window;
    std::unique_ptr<nm::Renderer> renderer;
    try {
        nm::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.hidden = true;
        options.msaa = g_msaa;
        options.vsync = false;
        window = std::make_unique<nm::SdlWindow>(options);
        renderer = std::make_unique<nm::Renderer>();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    nm::Renderer& r = *renderer;
    build_maze(r);

    nm::FrameDesc frame;
    window->drawable_size(frame.viewport_width, frame.viewport_height);
    frame.camera.position = g_camera;
    frame.camera.rotation = glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0));
    const nm::Material metal{{0.75f, 0.77f, 0.8f, 1.0f}, nm::Pattern::Metal, 1.0f, {}, false};
    const nm::Material glow{
        {1.0f, 0.8f, 0.3f, 1.0f}, nm::Pattern::None, 1.0f, {0.5f, 0.3f, 0.0f}, true};

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(g_frames));
    int frame_index = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        r.begin_frame(frame);
        const float t = static_cast<float>(frame_index++) / 60.0f;
        for (int i = 0; i < 100; ++i) {
            const float a = t + static_cast<float>(i) * 0.37f;
            const glm::vec3 pos(std::sin(a) * 25.0f, 0.5f + std::abs(std::sin(a * 3.0f)),
                                28.0f + std::cos(a * 0.7f) * 25.0f);
            r.draw(r.mesh_sphere(), i % 5 == 0 ? glow : metal, box_at(pos, glm::vec3(0.8f)));
        }
        for (int i = 0; i < 50; ++i) {
            const float x = 20.0f + static_cast<float>(i % 10) * 60.0f;
            const float y = 20.0f + static_cast<float>(i / 10) * 60.0f;
            r.draw_quad({x, y, 50, 50}, 0, {0.1f, 0.1f, 0.1f, 0.6f}, {0, 0, 1, 1},
                        i % 2 == 0 ? 12.0f : 0.0f);
        }
        r.end_frame();
        r.finish();
        window->swap();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["draw_calls"] = r.stats().draw_calls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
}

// Reads our own options and leaves the rest for the benchmark library.
void parse_options(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--camera") == 0 && i + 1 < argc) {
            std::sscanf(argv[++i], "%f,%f,%f", &g_camera.x, &g_camera.y, &g_camera.z);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            g_frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-msaa") == 0) {
            g_msaa = false;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
}

} // namespace

int main(int argc, char** argv) {
    parse_options(argc, argv);
    benchmark::RegisterBenchmark("BM_MazeFrame", BM_MazeFrame)
        ->Iterations(g_frames)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
