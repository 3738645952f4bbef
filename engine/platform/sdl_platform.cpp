/*
 * Builds the windowed and the headless platform behind the two factory functions, both on one base
 * that takes the clock and folders from SDL. With a window, each frame's events pass through the
 * pump, which feeds the input state, and a fullscreen request is carried out here before the
 * summary goes back to the caller. Headless, events are always empty and a surface exists only
 * when pictures are wanted.
 */
#include "engine/platform/platform.h"
#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <cstdlib>
#include <memory>

namespace nm {

namespace {

// SDL allocates the returned string, so it is copied and then freed. When SDL gives no folder the
// path stays empty, which callers must expect.
std::filesystem::path sdl_pref_folder() {
    std::filesystem::path p;
    if (char* dir = SDL_GetPrefPath("nightmaze", "NightMaze")) {
        p = dir;
        SDL_free(dir);
    }
    return p;
}

std::filesystem::path sdl_base_folder() {
    std::filesystem::path p;
    if (char* base = SDL_GetBasePath()) {
        p = base;
        SDL_free(base);
    }
    return p;
}

// What both platforms share: SDL's clock and folders.
class SdlBase : public Platform {
public:
    double now() override {
        return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    }
    void sleep_until(double deadline) override {
        const double left = deadline - now();
        // A deadline already past returns at once; a negative wait cast to Uint32 would be
        // invalid. The cast drops fractions: 0.0167 s left asks for 16 ms.
        if (left > 0.0) {
            SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }
    std::filesystem::path preference_folder() const override { return sdl_pref_folder(); }
    std::filesystem::path program_folder() const override { return sdl_base_folder(); }
};

class SdlPlatform final : public SdlBase {
public:
    explicit SdlPlatform(const WindowOptions& window) : window_(open_window(window)) {}

    SdlWindow* surface() override { return window_.get(); }
    PlatformEvents pump_events() override {
        PlatformEvents e = events_.pump();
        if (e.toggle_fullscreen) {
            window_->toggle_fullscreen();
        }
        return e;
    }
    // The null event leaves what arrived in the queue for the next pump. The wait ends after 100
    // ms even if nothing comes.
    void wait_events() override { SDL_WaitEventTimeout(nullptr, 100); }
    bool interactive() const override { return true; }
    bool sound() const override { return true; }
    bool open_url(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }

private:
    static std::unique_ptr<SdlWindow> open_window(const WindowOptions& window) {
        try {
            return std::make_unique<SdlWindow>(window);
        } catch (const std::runtime_error& e) {
            // Whatever runtime error the window throws, a failed GL context included, reaches the
            // host as NoDisplay with its reason kept.
            throw NoDisplay(e.what());
        }
    }

    std::unique_ptr<SdlWindow> window_;
    SdlEventPump events_;
};

class HeadlessPlatform final : public SdlBase {
public:
    HeadlessPlatform(bool pictures, const WindowOptions& window) {
        if (pictures) {
            // Must run before the window is made, as SDL picks its driver when video starts. The
            // final 0 keeps a driver already set in the environment.
            if (std::getenv("DISPLAY") == nullptr) {
                // No display: pictures come from an offscreen GL context.
                setenv("SDL_VIDEODRIVER", "offscreen", 0);
            }
            WindowOptions o = window;
            o.hidden = true;
            // A hidden window renders for pictures only: no need to wait for the display.
            o.vsync = false;
            window_ = std::make_unique<SdlWindow>(o);
        }
    }

    SdlWindow* surface() override { return window_.get(); }
    // Input comes from scripts only.
    PlatformEvents pump_events() override { return {}; }
    void wait_events() override {}
    // The headless clock is the frame count: the loop steps 1/60 s whatever the wall says.
    bool interactive() const override { return false; }
    bool sound() const override { return false; }
    bool open_url(const std::string& /*url*/) override { return true; }

private:
    std::unique_ptr<SdlWindow> window_;
};

} // namespace

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& window) {
    return std::make_unique<SdlPlatform>(window);
}

std::unique_ptr<Platform> make_headless_platform(bool pictures, const WindowOptions& window) {
    return std::make_unique<HeadlessPlatform>(pictures, window);
}

} // namespace nm
