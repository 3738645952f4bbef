#include "game/app/app.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/sdl_events.h"
#include "engine/platform/sdl_window.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_subsystem.h"
#include "engine/qa/scenario.h"
#include "engine/qa/service_commands.h"
#include "engine/qa/ui_commands.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/services/browser.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/app/command_line.h"
#include "game/app/screen_overlays.h"
#include "game/screens/functional.h"
#include "game/state/product_settings.h"

#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

// Where scenes/ and config/ live: beside the program's folder when installed or built in the
// source tree, or where NIGHTMAZE_DATA says.
std::filesystem::path data_root() {
    if (const char* env = std::getenv("NIGHTMAZE_DATA")) {
        return env;
    }
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path dir(base);
        SDL_free(base);
        for (const auto& candidate : {dir, dir.parent_path().parent_path()}) {
            if (std::filesystem::exists(candidate / "scenes" / "catalogue.json")) {
                return candidate;
            }
        }
    }
    return NM_SOURCE_DIR;
}

// Clears the frame's input edges after every frame.
// SDL's per-user preference folder, where phones and desktops keep app data.
std::filesystem::path default_prefs_path() {
    if (char* dir = SDL_GetPrefPath("nightmaze", "NightMaze")) {
        std::filesystem::path p = std::filesystem::path(dir) / "prefs.sqlite";
        SDL_free(dir);
        return p;
    }
    return nm::PrefStore::default_path();
}

class InputFrame final : public nm::Subsystem {
public:
    void end_frame(double /*unscaled_time*/) override { nm::Input::end_frame(); }
};

// What a player sees and touches: the window, its events and the renderer. Headless runs
// have none, except a hidden one when a screenshot is asked for.
struct Screen {
    Screen(bool hidden, nm::UiSystem& ui, nm::ServicesSystem& services)
        : window(options(hidden)), render(window), overlays(ui, services) {}
    static nm::WindowOptions options(bool hidden) {
        nm::WindowOptions o;
        o.hidden = hidden;
        // A hidden window renders for pictures only: no need to wait for the display.
        o.vsync = !hidden;
        return o;
    }
    nm::SdlWindow window;
    nm::SdlEventPump events;
    nm::RenderSystem render;
    ScreenOverlays overlays;
};

nm::ServicesSystem::Options services_options(const CommandLine& cl, const ProductSettings& s) {
    nm::ServicesSystem::Options o;
    o.interstitial_load_seconds = s.interstitial_load_seconds;
    // Headless runs have nobody to close an ad: every overlay answers itself.
    o.auto_answer = cl.headless;
    for (const auto& [name, listing] : s.products) {
        o.products.push_back({{listing.id}, listing.title, listing.price});
    }
    return o;
}

class Game final : public nm::ScenarioHost {
public:
    Game(const CommandLine& cl, nm::SceneCatalogue catalogue, ProductSettings settings)
        : cl_(cl), settings_(std::move(settings)),
          store_(cl.prefs ? *cl.prefs : default_prefs_path(),
                 [](std::string_view line) {
                     nm::Log::write(line);
                     std::cerr << line << '\n';
                 }),
          prefs_frame_(store_), browser_(settings_.links(), cl.headless),
          audio_(cl.headless, [](std::string_view line) { nm::Log::write(line); }),
          services_(services_options(cl, settings_)), runtime_(std::move(catalogue)) {
        nm::Prefs::install(&store_);
        ProductSettings::install(&settings_);
        nm::Browser::install(&browser_);
        // Full-screen ads take the presses before the interface sees them.
        runtime_.add_subsystem(services_);
        runtime_.add_subsystem(ui_);
        runtime_.add_subsystem(physics_);
        runtime_.add_subsystem(prefs_frame_);
        runtime_.add_subsystem(input_frame_);
        nm::Ui::set_input_blocker([this] { return services_.modal_open(); });
        nm::Ui::set_sound_player(
            [this](std::string_view clip) { audio_.play(clip, 1.0f, false, false); });
        if (!cl.headless || cl.screenshot) {
            if (cl.headless && std::getenv("DISPLAY") == nullptr) {
                // No display: pictures come from an offscreen GL context.
                setenv("SDL_VIDEODRIVER", "offscreen", 0);
            }
            screen_ = std::make_unique<Screen>(cl.headless, ui_, services_);
            screen_->render.add_overlay([this](nm::Renderer& r, int w, int h) {
                screen_->overlays.draw(r, runtime_.scene(), w, h);
            });
            runtime_.add_subsystem(screen_->render);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game() override {
        nm::Ui::set_input_blocker({});
        nm::Ui::set_sound_player({});
        nm::Browser::install(nullptr);
        ProductSettings::install(nullptr);
        nm::Prefs::install(nullptr);
    }

    int run() {
        runtime_.load_scene_now(cl_.scene);
        int code = 0;
        if (cl_.script) {
            nm::ScenarioRunner runner(*this, std::cout);
            nm::add_ui_commands(runner, [this] { run_frame(); });
            nm::add_service_commands(runner);
            code = runner.run(nm::parse_scenario_file(*cl_.script));
            if (screen_ && cl_.screenshot) {
                save_screenshot();
            }
        } else if (cl_.headless || cl_.frames) {
            const int frames = cl_.frames.value_or(1);
            for (int i = 0; i < frames && !runtime_.quit_requested(); ++i) {
                run_frame();
            }
        } else {
            play();
        }
        if (runtime_.quit_requested()) {
            runtime_.shutdown();
        }
        // The process ends here: whatever was written is on disk before it does.
        store_.flush_and_wait();
        if (cl_.dump_prefs) {
            std::cout << store_.dump_json() << std::endl;
        }
        return code;
    }

    // Scripts and fixed frame counts step 1/60 s a frame, so that runs repeat exactly.
    void run_frame() override {
        before_frame();
        runtime_.frame(kHeadlessFrame);
        after_frame();
    }
    void load_scene(int index) override { runtime_.load_scene_now(index); }
    nm::PrefStore& prefs() override { return store_; }
    void quit() override {
        runtime_.request_quit();
        runtime_.shutdown();
    }

private:
    // The interactive loop: real frame times until the window closes or the game quits.
    void play() {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!runtime_.quit_requested()) {
            before_frame();
            const auto now = Clock::now();
            runtime_.frame(std::chrono::duration<double>(now - last).count());
            last = now;
            after_frame();
        }
    }

    // Events in, and the interface laid out on the window as it is now.
    void before_frame() {
        if (!screen_) {
            return;
        }
        handle(screen_->events.pump());
        int w = 0;
        int h = 0;
        screen_->window.drawable_size(w, h);
        nm::Ui::set_screen_size({float(w), float(h)});
        // The next frame is the one to keep as a picture (any frame may be a script's last).
        screen_->render.set_capture(
            cl_.screenshot && (cl_.script || (cl_.frames && frames_shown_ + 1 == *cl_.frames)));
    }

    void handle(const nm::PlatformEvents& e) {
        // Closing the window quits as the menu does: quit callbacks, then the store is flushed.
        if (e.quit) {
            functional::quit_game();
        }
        if (e.toggle_fullscreen) {
            screen_->window.toggle_fullscreen();
        }
        // Losing focus is the desktop's "sent to the background": the game pauses and saves.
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
        const nm::Picture& p = screen_->render.captured();
        if (p.width == 0) {
            nm::Log::write("screenshot: no frame was drawn");
            return;
        }
        nm::write_png(cl_.screenshot->string(), p.width, p.height, p.rgba.data());
        nm::Log::write("screenshot: " + cl_.screenshot->string());
    }

    const CommandLine& cl_;
    ProductSettings settings_;
    nm::PrefStore store_;
    nm::PrefsSubsystem prefs_frame_;
    InputFrame input_frame_;
    nm::Browser browser_;
    nm::AudioSystem audio_;
    nm::ServicesSystem services_;
    nm::UiSystem ui_;
    nm::PhysicsSystem physics_;
    // Declared before the runtime so that the renderer outlives the scene's teardown.
    std::unique_ptr<Screen> screen_;
    nm::Runtime runtime_;
    int frames_shown_ = 0;
};

} // namespace

int run_app(int argc, char** argv) {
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
        if (cl.log) {
            nm::Log::set_file(*cl.log);
        }
        nm::Log::set_capture(cl.script.has_value());
        // Fail on a broken script before anything else runs.
        if (cl.script) {
            (void)nm::parse_scenario_file(*cl.script);
        }
        const auto root = data_root();
        auto settings =
            ProductSettings::load(cl.settings ? *cl.settings : root / "config" / "settings.json");
        auto catalogue = nm::SceneCatalogue::load(root / "scenes" / "catalogue.json");
        if (catalogue.find(cl.scene) == nullptr) {
            std::cerr << "nightmaze: --scene " << cl.scene << ": no scene with that index\n";
            return 2;
        }
        Game game(cl, std::move(catalogue), std::move(settings));
        return game.run();
    } catch (const nm::ScriptError& e) {
        std::cerr << "nightmaze: " << (cl.script ? cl.script->string() + ": " : "") << e.what()
                  << '\n';
        return 2;
    } catch (const nm::DataError& e) {
        std::cerr << "nightmaze: " << e.what() << '\n';
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "nightmaze: " << e.what() << '\n';
        return 2;
    }
}
