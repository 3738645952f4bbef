#include "engine/app/host.h"

#include "engine/app/command_line.h"
#include "engine/app/data_folder.h"
#include "engine/app/frame_times.h"
#include "engine/app/screen_overlays.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_types.h"
#include "engine/core/engine_context.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_types.h"
#include "engine/platform/haptics.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_window.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs_subsystem.h"
#include "engine/prefs/store_lock.h"
#include "engine/qa/autopilot.h"
#include "engine/qa/autoplay.h"
#include "engine/qa/scenario.h"
#include "engine/qa/service_commands.h"
#include "engine/qa/ui_commands.h"
#include "engine/render/png.h"
#include "engine/render/register_types.h"
#include "engine/render/render_system.h"
#include "engine/services/browser.h"
#include "engine/services/register_types.h"
#include "engine/services/services.h"
#include "engine/ui/register_types.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace nm {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// The windowed loop never runs faster than 60 frames a second, whatever the display.
constexpr double kMinFrameSeconds = 1.0 / 60.0;

// The platform's per-user preference folder, where phones and desktops keep app data.
std::filesystem::path default_prefs_path(const Platform& platform) {
    if (const std::filesystem::path dir = platform.preference_folder(); !dir.empty()) {
        return dir / "prefs.sqlite";
    }
    return PrefStore::default_path();
}

// The demo plays from a fresh install of its own, and leaves the player's progress alone.
std::filesystem::path autoplay_prefs_path() {
    return std::filesystem::temp_directory_path() / "nightmaze-autoplay.sqlite";
}

// The store file: --prefs, or the per-user one.
std::filesystem::path prefs_file(const CommandLine& cl, const Platform& platform) {
    return cl.prefs ? *cl.prefs : default_prefs_path(platform);
}

// Clears the frame's input edges after every frame.
class InputFrame final : public Subsystem {
public:
    void end_frame(double /*unscaled_time*/) override { Input::end_frame(); }
};

// Marks the start or the end of the drawing among the subsystems, for the frame statistics.
class RenderMark final : public Subsystem {
public:
    RenderMark(FrameTimes& stats, bool start) : stats_(stats), start_(start) {}
    void render() override {
        if (start_) {
            stats_.begin_render();
        } else {
            stats_.end_render();
        }
    }

private:
    FrameTimes& stats_;
    bool start_;
};

// What a player sees: the renderer on the platform's surface, with the overlays on top.
struct Screen {
    Screen(SdlWindow& window, UiSystem& ui, ServicesSystem& services)
        : render(window), overlays(ui, services) {}
    RenderSystem render;
    ScreenOverlays overlays;
};

// The store's record of the account lives beside the preference file, outside the store.
std::filesystem::path purchase_record_path(std::filesystem::path prefs_file) {
    return prefs_file += ".purchases";
}

ServicesSystem::Options services_options(const Platform& platform, const ServiceSettings& s,
                                         const std::filesystem::path& prefs_file) {
    ServicesSystem::Options o;
    o.purchase_record = purchase_record_path(prefs_file);
    o.interstitial_load_seconds = s.interstitial_load_seconds;
    // With nobody to close an ad, every overlay answers itself.
    o.auto_answer = !platform.interactive();
    o.products = s.products;
    return o;
}

class Host final : public ScenarioHost {
public:
    Host(const CommandLine& cl, Platform& platform, SceneCatalogue catalogue,
         const ServiceSettings& settings, PurchaseListener* purchase_listener)
        : cl_(cl), purchase_listener_(purchase_listener), platform_(platform),
          store_(prefs_file(cl, platform),
                 [](std::string_view line) {
                     Log::write(line);
                     std::cerr << line << '\n';
                 }),
          prefs_frame_(store_),
          browser_(settings.links,
                   [this](const std::string& url) { return platform_.open_url(url); }),
          audio_(platform.sound(), [](std::string_view line) { Log::write(line); }),
          services_(services_options(platform, settings, prefs_file(cl, platform))),
          runtime_(std::move(catalogue)) {
        if (cl.frame_stats) {
            stats_.emplace(*cl.frame_stats);
        }
        if (audio_.silent()) {
            std::cerr << "nightmaze: no sound device found, playing silent\n";
        }
        // Full-screen ads take the presses before the interface sees them.
        runtime_.add_subsystem(services_);
        runtime_.add_subsystem(ui_);
        runtime_.add_subsystem(physics_);
        runtime_.add_subsystem(prefs_frame_);
        runtime_.add_subsystem(input_frame_);
        runtime_.add_subsystem(audio_);
        Ui::set_input_blocker([this] { return services_.modal_open(); });
        if (cl.window) {
            Ui::set_screen_size({float(cl.window->first), float(cl.window->second)});
        }
        const auto& [left, top, right, bottom] = cl.safe_area;
        Ui::set_safe_area({.left = float(left),
                           .right = float(right),
                           .top = float(top),
                           .bottom = float(bottom)});
        Ui::set_sound_player(
            [this](std::string_view clip) { audio_.play(clip, 1.0f, false, false); });
        if (SdlWindow* surface = platform.surface()) {
            screen_ = std::make_unique<Screen>(*surface, ui_, services_);
            screen_->render.add_overlay([this](Renderer& r, int w, int h) {
                screen_->overlays.draw(r, runtime_.scene(), w, h);
            });
            if (stats_) {
                runtime_.add_subsystem(render_start_.emplace(*stats_, true));
            }
            runtime_.add_subsystem(screen_->render);
            if (stats_) {
                runtime_.add_subsystem(render_end_.emplace(*stats_, false));
            }
        }
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host() override {
        services_.purchases().set_listener(nullptr);
        Ui::set_input_blocker({});
        Ui::set_sound_player({});
    }

    // The exit code, or nothing when the platform runs the frames from now on (the page's
    // animation frames): then the host must outlive the call. `commands` is the script, read
    // once before the host was made (a pipe cannot be re-read).
    std::optional<int> run(const std::vector<ScenarioCommand>& commands) {
        services_.purchases().set_listener(purchase_listener_);
        runtime_.load_scene_now(cl_.scene);
        int code = 0;
        if (cl_.script) {
            ScenarioRunner runner(*this, std::cout);
            add_ui_commands(runner, [this] { run_frame(); });
            add_service_commands(runner);
            add_autopilot_commands(runner);
            if (cl_.autoplay) {
                const AutoplayEnd end = autoplay(runner, commands);
                std::cout << (end == AutoplayEnd::TakenOver ? "autoplay: taken over"
                                                            : "autoplay: the demo is over")
                          << std::endl;
                autoplaying_ = false;
            } else {
                code = runner.run(commands);
            }
            if (screen_ && cl_.screenshot) {
                save_screenshot();
            }
            // After the demo the player plays on, in the window.
            if (cl_.autoplay && platform_.interactive() && !runtime_.quit_requested() && play()) {
                return std::nullopt;
            }
        } else if (!platform_.interactive() || cl_.frames) {
            const int frames = cl_.frames.value_or(1);
            for (int i = 0; i < frames && !runtime_.quit_requested(); ++i) {
                run_frame();
            }
        } else if (play()) {
            return std::nullopt;
        }
        return finish(code);
    }

    // The end of a run: quit callbacks, the store on disk, what the command line asked to see.
    int finish(int code) {
        if (runtime_.quit_requested()) {
            runtime_.shutdown();
        }
        // The process ends here: whatever was written is on disk before it does.
        store_.flush_and_wait();
        if (cl_.dump_prefs) {
            std::cout << store_.dump_json() << std::endl;
        }
        if (stats_) {
            std::cout << stats_->report() << std::endl;
        }
        return code;
    }

    // Scripts and fixed frame counts step 1/60 s a frame, so that runs repeat exactly. In the
    // background no frame runs, as on a phone.
    void run_frame() override {
        if (runtime_.in_background()) {
            return;
        }
        before_frame();
        if (autoplaying_ && pressed_) {
            throw TakenOver();
        }
        timed_frame(kHeadlessFrame);
        after_frame();
        // A demo in a window runs at the pace a player sees.
        if (autoplaying_ && platform_.interactive()) {
            demo_frame_ = std::max(demo_frame_ + kMinFrameSeconds, platform_.now() - 1.0);
            platform_.sleep_until(demo_frame_);
        }
    }
    void load_scene(int index) override { runtime_.load_scene_now(index); }
    PrefStore& prefs() override { return store_; }
    void quit() override {
        runtime_.request_quit();
        runtime_.shutdown();
    }

private:
    // The interactive loop: real frame times at the display's rate (the swap waits for it), at
    // most 60 a second, until the window closes or the game quits. In the background it runs
    // no frames and waits for the platform; the time away counts for nothing. Returns true
    // when the platform goes on calling the loop after this returns.
    bool play() {
        last_frame_ = platform_.now();
        platform_loop_ = platform_.run_loop([this] {
            if (play_step()) {
                return true;
            }
            // The platform's own loop has no caller to come back to: the run ends here.
            if (platform_loop_) {
                finish(0);
            }
            return false;
        });
        return platform_loop_;
    }

    // One turn of the loop; false once the game quits.
    bool play_step() {
        if (runtime_.quit_requested()) {
            return false;
        }
        if (runtime_.in_background()) {
            platform_.wait_events();
            handle(platform_.pump_events());
            last_frame_ = platform_.now();
            return true;
        }
        before_frame();
        if (runtime_.in_background()) {
            return true;
        }
        const double now = platform_.now();
        timed_frame(now - last_frame_);
        last_frame_ = now;
        after_frame();
        platform_.sleep_until(last_frame_ + kMinFrameSeconds);
        return true;
    }

    void timed_frame(double dt) {
        if (!stats_) {
            runtime_.frame(dt);
            return;
        }
        stats_->begin_frame();
        runtime_.frame(dt);
        stats_->end_frame();
    }

    // Events in, and the interface laid out on the window as it is now.
    void before_frame() {
        if (!screen_) {
            return;
        }
        handle(platform_.pump_events());
        int w = 0;
        int h = 0;
        platform_.surface()->drawable_size(w, h);
        Ui::set_screen_size({float(w), float(h)});
        // The next frame is the one to keep as a picture (any frame may be a script's last).
        screen_->render.set_capture(
            cl_.screenshot && (cl_.script || (cl_.frames && frames_shown_ + 1 == *cl_.frames)));
    }

    void handle(const PlatformEvents& e) {
        pressed_ = e.pressed;
        if (e.quit) {
            runtime_.request_quit();
        }
        // Losing focus is the desktop's "sent to the background": the game pauses and saves.
        // A script says so itself (`app background`), so that windows opened side by side by
        // parallel test runs do not pause each other.
        if (cl_.script) {
            return;
        }
        if (e.focus_lost) {
            runtime_.set_paused(true);
        } else if (e.focus_gained) {
            runtime_.set_paused(false);
        }
    }

    void after_frame() {
        if (!screen_) {
            return;
        }
        ++frames_shown_;
        if (cl_.screenshot && cl_.frames && frames_shown_ == *cl_.frames) {
            save_screenshot();
        }
    }

    void save_screenshot() {
        const Picture& p = screen_->render.captured();
        if (p.width == 0) {
            Log::write("screenshot: no frame was drawn");
            return;
        }
        write_png(cl_.screenshot->string(), p.width, p.height, p.rgba.data());
        Log::write("screenshot: " + cl_.screenshot->string());
    }

    const CommandLine cl_;
    PurchaseListener* purchase_listener_;
    Platform& platform_;
    PrefStore store_;
    PrefsSubsystem prefs_frame_;
    InputFrame input_frame_;
    Browser browser_;
    ContextSlot<Browser> browser_joined_{browser_, &EngineContext::browser};
    Haptics haptics_{
        [this](float strength, int milliseconds) { platform_.vibrate(strength, milliseconds); }};
    ContextSlot<Haptics> haptics_joined_{haptics_, &EngineContext::haptics};
    AudioSystem audio_;
    ServicesSystem services_;
    UiSystem ui_;
    PhysicsSystem physics_;
    std::optional<FrameTimes> stats_;
    std::optional<RenderMark> render_start_;
    std::optional<RenderMark> render_end_;
    // Declared before the runtime so that the renderer outlives the scene's teardown.
    std::unique_ptr<Screen> screen_;
    Runtime runtime_;
    // After the runtime: the store leaves the context before the last scene is torn down, so
    // that what the run left undone waits on disk for the next start.
    ContextSlot<PrefStore> store_joined_{store_, &EngineContext::prefs};
    int frames_shown_ = 0;
    bool autoplaying_ = cl_.autoplay;
    bool pressed_ = false;
    double demo_frame_ = 0.0;
    double last_frame_ = 0.0;
    bool platform_loop_ = false;
};

// One line on stderr, cut short: a hostile file or script may put megabytes into a name.
void report(std::string_view message) {
    constexpr std::size_t kMaxMessage = 2000;
    std::cerr << "nightmaze: " << cut_text(message, kMaxMessage) << '\n';
}

} // namespace

int run_host(int argc, char** argv, const GameDescription& game) {
    CommandLine cl;
    try {
        cl = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "nightmaze: " << e.what() << '\n' << CommandLine::usage() << '\n';
        return 2;
    }
    if (cl.help) {
        std::cout << CommandLine::usage() << '\n';
        return 0;
    }
    try {
        // Everything the run shares, for as long as it runs: the game's settings join it as
        // they load, and every part the host makes below.
        auto context = std::make_unique<EngineContext>();
        auto current = std::make_unique<ContextScope>(*context);
        Registry& registry = Registry::instance();
        register_ui_types(registry);
        register_services_types(registry);
        register_physics_types(registry);
        register_audio_types(registry);
        register_render_types(registry);
        game.register_types(registry);
        if (cl.log) {
            Log::set_file(*cl.log);
        }
        Log::set_capture(cl.script.has_value());
        // Fail on a broken script before anything else runs.
        std::vector<ScenarioCommand> script;
        if (cl.script) {
            script = parse_scenario_file(*cl.script);
        }
        std::unique_ptr<Platform> platform;
        try {
            WindowOptions window;
            if (cl.window) {
                window.width = cl.window->first;
                window.height = cl.window->second;
            }
            platform = cl.headless ? make_headless_platform(cl.screenshot.has_value(), window)
                                   : make_sdl_platform(window);
        } catch (const NoDisplay& e) {
            std::cerr << "nightmaze: no display found (" << e.what()
                      << ").\nTo play without a window, run it headless: nightmaze --headless "
                         "--script FILE\n";
            return 2;
        }
        const auto root =
            find_data_folder(platform->program_folder(), std::getenv("NIGHTMAZE_DATA"));
        const bool fresh_demo = cl.autoplay && !cl.prefs;
        if (cl.autoplay) {
            cl.script = root / "config" / "autoplay.scn";
            script = parse_scenario_file(*cl.script);
        }
        if (fresh_demo) {
            cl.prefs = autoplay_prefs_path();
        }
        // Held until the process ends, before anything touches the store's files.
        const StoreLock lock(prefs_file(cl, *platform));
        if (fresh_demo) {
            // A fresh install: no store, and no record of the store's purchases beside it.
            PrefStore::remove_files(*cl.prefs);
            std::filesystem::remove(purchase_record_path(*cl.prefs));
        }
        const ServiceSettings settings =
            game.load_settings(cl.settings ? *cl.settings : root / "config" / "settings.json");
        if (game.load_data) {
            game.load_data(root);
        }
        auto catalogue = SceneCatalogue::load(root / "scenes" / "catalogue.json");
        if (catalogue.find(cl.scene) == nullptr) {
            std::cerr << "nightmaze: --scene " << cl.scene << ": no scene with that index\n";
            return 2;
        }
        auto host = std::make_unique<Host>(cl, *platform, std::move(catalogue), settings,
                                           game.purchase_listener);
        if (const std::optional<int> code = host->run(script)) {
            return *code;
        }
        // The page's animation frames run the game from now on, after this returns: the host
        // and all it uses stay for the life of the page (members go in reverse order).
        static struct {
            std::unique_ptr<EngineContext> context;
            std::unique_ptr<ContextScope> current;
            std::unique_ptr<Platform> platform;
            std::unique_ptr<Host> host;
        } page;
        page.context = std::move(context);
        page.current = std::move(current);
        page.platform = std::move(platform);
        page.host = std::move(host);
        return 0;
    } catch (const ScriptError& e) {
        report(cl.script ? cl.script->string() + ": " + e.what() : e.what());
        return 2;
    } catch (const DataError& e) {
        report(e.what());
        return 3;
    } catch (const std::exception& e) {
        report(e.what());
        return 2;
    }
}

} // namespace nm
