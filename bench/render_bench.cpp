// Whole frames of a scene through the frame loop and the render system, in a hidden 1280x720
// window. By default a synthetic maze: ~600 static walls on a floor under a sky, 100 moving balls
// and 50 interface quads. With --scene, any scene file, loaded as the game loads it.
//   render_bench [--scene FILE] [--camera X,Y,Z] [--look DX,DY,DZ] [--fov DEG] [--far M]
//                [--frames N] [--msaa on|off] [--no-msaa] [--screenshot PNG] [benchmark flags...]
// A camera is added at --camera (default 0,14,-14) looking along --look, or at the middle of the
// scene's meshes without one, unless the scene has its own and no --camera is given. Each timed
// iteration draws one whole frame and one of the world alone (the interface left out); the
// steady-state medians of both, after warm-up frames, are reported and printed as one line:
//   render_bench frame F ms world W ms draws D/DW tris T/TW msaa on|off
#include "engine/app/screen_overlays.h"
#include "engine/audio/register_types.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_types.h"
#include "engine/platform/sdl_window.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/png.h"
#include "engine/render/register_types.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_components.h"
#include "engine/services/register_types.h"
#include "engine/services/services.h"
#include "engine/ui/register_types.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

std::optional<glm::vec3> g_camera;
std::optional<glm::vec3> g_look;
std::optional<float> g_fov;
std::optional<float> g_far;
std::string g_scene;
int g_frames = 300;
bool g_msaa = true;
std::string g_screenshot;
constexpr int kWarmUpFrames = 30;

json mesh(const char* shape, json color, const char* pattern, bool is_static) {
    return {{"type", "MeshRenderer"},
            {"mesh", shape},
            {"color", std::move(color)},
            {"pattern", pattern},
            {"static", is_static}};
}

// The synthetic maze as a scene file; the balls are named Ball0..Ball99.
json synthetic_maze() {
    json objects = json::array();
    objects.push_back(
        {{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
    objects.push_back({{"name", "Floor"},
                       {"position", {0, 0, 25}},
                       {"scale", {70, 1, 70}},
                       {"components", {mesh("plane", {0.3, 0.5, 0.18, 1}, "grass", true)}}});
    // A 25 x 24 grid of wall pieces, alternating directions like corridors.
    for (int i = 0; i < 600; ++i) {
        const int x = i % 25;
        const int z = i / 25;
        const bool along_x = ((x * 7 + z * 13) % 5) < 3;
        objects.push_back({{"name", "Wall" + std::to_string(i)},
                           {"position", {x * 2.4 - 30.0, 1.25, z * 2.4}},
                           {"scale", along_x ? json{2.4, 2.5, 0.3} : json{0.3, 2.5, 2.4}},
                           {"components",
                            {i % 4 == 0 ? mesh("box", {0.55, 0.55, 0.52, 1}, "stone", true)
                                        : mesh("box", {0.62, 0.3, 0.22, 1}, "brick", true)}}});
    }
    for (int i = 0; i < 100; ++i) {
        json ball = i % 5 == 0 ? mesh("sphere", {1, 0.8, 0.3, 1}, "none", false)
                               : mesh("sphere", {0.75, 0.77, 0.8, 1}, "metal", false);
        if (i % 5 == 0) {
            ball["emissive"] = {0.5, 0.3, 0};
            ball["unlit"] = true;
        }
        objects.push_back({{"name", "Ball" + std::to_string(i)},
                           {"scale", {0.8, 0.8, 0.8}},
                           {"components", {ball}}});
    }
    return {{"name", "Synthetic maze"}, {"objects", objects}};
}

// Points a new first camera at the middle of the scene's meshes from `position`.
void add_camera(nm::Scene& scene, glm::vec3 position) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (const nm::Component* c : scene.components()) {
        if (dynamic_cast<const nm::MeshRenderer*>(c) != nullptr) {
            sum += c->transform().position();
            ++n;
        }
    }
    glm::vec3 target = n > 0 ? sum / static_cast<float>(n) : position + nm::kForward;
    if (g_look) {
        target = position + *g_look;
    }
    for (const auto& o : scene.objects()) {
        if (auto* cam = o->get_component<nm::Camera>()) {
            cam->set_enabled(false);
        }
    }
    nm::Object& eye = scene.create_object("BenchCamera");
    eye.transform().set_position(position);
    if (glm::length(target - position) > 1e-3f) {
        eye.transform().look_at(target);
    }
    eye.add_component<nm::Camera>();
}

// Puts the asked field of view and far plane on the scene's camera.
void set_lens(nm::Scene& scene) {
    auto* cam = scene.find_component<nm::Camera>();
    for (const auto& o : scene.objects()) {
        if (auto* c = o->get_component<nm::Camera>(); c != nullptr && c->enabled()) {
            cam = c;
        }
    }
    if (cam == nullptr) {
        return;
    }
    if (g_fov) {
        cam->fov = *g_fov;
    }
    if (g_far) {
        cam->far_plane = *g_far;
    }
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_SceneFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    std::unique_ptr<nm::SdlWindow> window;
    std::unique_ptr<nm::RenderSystem> system;
    try {
        nm::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.hidden = true;
        options.msaa = g_msaa;
        options.vsync = false;
        window = std::make_unique<nm::SdlWindow>(options);
        system = std::make_unique<nm::RenderSystem>(*window);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }

    // What scripts expect around them: a store, physics,
    // the interface (drawn on top) and the platform services.
    const auto prefs_file = std::filesystem::temp_directory_path() /
                            ("nm_render_bench_" + std::to_string(::getpid()) + ".sqlite");
    struct RemoveAfter {
        std::filesystem::path file;
        ~RemoveAfter() { nm::PrefStore::remove_files(file); }
    } remove_after{prefs_file};
    nm::EngineContext context;
    const nm::ContextScope current(context);
    nm::PrefStore store(prefs_file);
    context.prefs = &store;
    nm::PhysicsSystem physics;
    nm::UiSystem ui;
    // The interface laid out on this window, as the game lays it out on its own.
    int screen_w = 0;
    int screen_h = 0;
    window->drawable_size(screen_w, screen_h);
    nm::Ui::set_screen_size({static_cast<float>(screen_w), static_cast<float>(screen_h)});
    nm::ServicesSystem services({});
    nm::ScreenOverlays overlays(ui, services);
    nm::Runtime runtime{nm::SceneCatalogue{}};
    runtime.add_subsystem(services);
    runtime.add_subsystem(ui);
    runtime.add_subsystem(physics);
    runtime.add_subsystem(*system);
    bool with_interface = true;
    system->add_overlay([&](nm::Renderer& r, int w, int h) {
        if (with_interface) {
            overlays.draw(r, runtime.scene(), w, h);
        }
    });
    std::filesystem::path file = g_scene;
    const bool synthetic = g_scene.empty();
    if (synthetic) {
        file = std::filesystem::temp_directory_path() /
               ("nm_render_bench_" + std::to_string(::getpid()) + ".json");
        std::ofstream(file) << synthetic_maze().dump();
    }
    try {
        nm::load_scene_file(runtime.scene(), file);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (synthetic) {
        std::filesystem::remove(file);
    }
    nm::Scene& scene = runtime.scene();
    if (g_camera || scene.find_component<nm::Camera>() == nullptr) {
        add_camera(scene, g_camera.value_or(glm::vec3(0.0f, 14.0f, -14.0f)));
    }
    set_lens(scene);
    system->scene_loaded(scene);

    std::vector<nm::Object*> balls;
    if (synthetic) {
        for (int i = 0; i < 100; ++i) {
            balls.push_back(scene.find("Ball" + std::to_string(i)));
        }
        system->add_overlay([&](nm::Renderer& r, int, int) {
            if (!with_interface) {
                return;
            }
            for (int i = 0; i < 50; ++i) {
                const float x = 20.0f + static_cast<float>(i % 10) * 60.0f;
                const float y = 20.0f + static_cast<float>(i / 10) * 60.0f;
                r.draw_quad({x, y, 50, 50}, 0, {0.1f, 0.1f, 0.1f, 0.6f}, {0, 0, 1, 1},
                            i % 2 == 0 ? 12.0f : 0.0f);
            }
        });
    }

    int frame_index = 0;
    // One frame, timed to the GPU's end, with or without the interface.
    auto one_frame = [&](bool whole) {
        with_interface = whole;
        const auto start = std::chrono::steady_clock::now();
        const float t = static_cast<float>(frame_index++) / 60.0f;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            const float a = t + static_cast<float>(i) * 0.37f;
            balls[i]->transform().set_position({std::sin(a) * 25.0f,
                                                0.5f + std::abs(std::sin(a * 3.0f)),
                                                28.0f + std::cos(a * 0.7f) * 25.0f});
        }
        runtime.frame(1.0 / 60.0);
        system->renderer().finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        one_frame(i % 2 == 0);
    }
    std::vector<double> whole_times;
    std::vector<double> world_times;
    nm::FrameStats whole_stats;
    nm::FrameStats world_stats;
    for (auto _ : state) {
        whole_times.push_back(one_frame(true));
        whole_stats = system->last_stats();
        world_times.push_back(one_frame(false));
        world_stats = system->last_stats();
    }
    if (!g_screenshot.empty()) {
        // The whole frame as timed, for comparing the look at one camera.
        system->set_capture(true);
        one_frame(true);
        const nm::Picture& picture = system->captured();
        nm::write_png(g_screenshot, picture.width, picture.height, picture.rgba.data());
    }
    const double whole_ms = median(whole_times);
    const double world_ms = median(world_times);
    state.counters["median_ms"] = whole_ms;
    state.counters["world_ms"] = world_ms;
    state.counters["draw_calls"] = whole_stats.draw_calls;
    state.counters["world_draw_calls"] = world_stats.draw_calls;
    state.counters["triangles"] = static_cast<double>(whole_stats.triangles);
    state.counters["static_builds"] = static_cast<double>(system->static_builds());
    std::printf("render_bench frame %.3f ms world %.3f ms draws %d/%d tris %lld/%lld msaa %s\n",
                whole_ms, world_ms, whole_stats.draw_calls, world_stats.draw_calls,
                whole_stats.triangles, world_stats.triangles, g_msaa ? "on" : "off");
}

// Reads our own options and leaves the rest for the benchmark library.
void parse_options(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--camera") == 0 && i + 1 < argc) {
            glm::vec3 c(0.0f);
            if (std::sscanf(argv[++i], "%f,%f,%f", &c.x, &c.y, &c.z) != 3) {
                std::fprintf(stderr, "render_bench: --camera wants X,Y,Z\n");
                std::exit(2);
            }
            g_camera = c;
        } else if (std::strcmp(argv[i], "--look") == 0 && i + 1 < argc) {
            glm::vec3 d(0.0f);
            if (std::sscanf(argv[++i], "%f,%f,%f", &d.x, &d.y, &d.z) != 3 ||
                glm::length(d) < 1e-6f) {
                std::fprintf(stderr, "render_bench: --look wants a direction DX,DY,DZ\n");
                std::exit(2);
            }
            g_look = d;
        } else if (std::strcmp(argv[i], "--fov") == 0 && i + 1 < argc) {
            g_fov = static_cast<float>(std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--far") == 0 && i + 1 < argc) {
            g_far = static_cast<float>(std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--msaa") == 0 && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v != "on" && v != "off") {
                std::fprintf(stderr, "render_bench: --msaa wants on or off\n");
                std::exit(2);
            }
            g_msaa = v == "on";
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            g_scene = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            g_frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            g_screenshot = argv[++i];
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
    nm::register_ui_types(nm::Registry::instance());
    nm::register_services_types(nm::Registry::instance());
    nm::register_physics_types(nm::Registry::instance());
    nm::register_audio_types(nm::Registry::instance());
    nm::register_render_types(nm::Registry::instance());
    benchmark::RegisterBenchmark(g_scene.empty() ? "BM_MazeFrame" : "BM_SceneFrame", BM_SceneFrame)
        ->Iterations(g_frames)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
