#include "game/app/app.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_subsystem.h"
#include "engine/qa/scenario.h"
#include "engine/services/browser.h"
#include "game/app/command_line.h"
#include "game/state/product_settings.h"

#include <SDL.h>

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
          runtime_(std::move(catalogue)) {
        nm::Prefs::install(&store_);
        ProductSettings::install(&settings_);
        nm::Browser::install(&browser_);
        runtime_.add_subsystem(prefs_frame_);
        runtime_.add_subsystem(input_frame_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game() override {
        nm::Browser::install(nullptr);
        ProductSettings::install(nullptr);
        nm::Prefs::install(nullptr);
    }

    int run() {
        runtime_.load_scene_now(cl_.scene);
        int code = 0;
        if (cl_.script) {
            nm::ScenarioRunner runner(*this, std::cout);
            code = runner.run(nm::parse_scenario_file(*cl_.script));
        } else {
            const int frames = cl_.frames.value_or(1);
            for (int i = 0; i < frames && !runtime_.quit_requested(); ++i) {
                run_frame();
            }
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

    void run_frame() override { runtime_.frame(kHeadlessFrame); }
    void load_scene(int index) override { runtime_.load_scene_now(index); }
    nm::PrefStore& prefs() override { return store_; }
    void quit() override {
        runtime_.request_quit();
        runtime_.shutdown();
    }

private:
    const CommandLine& cl_;
    ProductSettings settings_;
    nm::PrefStore store_;
    nm::PrefsSubsystem prefs_frame_;
    InputFrame input_frame_;
    nm::Browser browser_;
    nm::AudioSystem audio_;
    nm::Runtime runtime_;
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
        auto settings = ProductSettings::load(cl.settings ? *cl.settings
                                                          : root / "config" / "settings.json");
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
