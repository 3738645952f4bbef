/*
 * Puts a real window, the event pump and the gamepad's rumble behind the platform interface, while
 * clock and folders come from the shared base. A window that cannot be opened ends construction
 * with NoDisplay.
 */
#include "engine/platform/sdl_base.h"
#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <memory>

namespace nm {

namespace {

// The desktop (later the phone): a window synced to the display, with a person at it.
class SdlPlatform final : public SdlBase {
public:
    explicit SdlPlatform(const WindowOptions& window) : window_(open_window(window)) {}

    SdlWindow* surface() override { return window_.get(); }
    PlatformEvents pump_events() override {
        PlatformEvents e = events_.pump();
        // The pump only reports the key; the switch happens here, since the pump does not hold the
        // window.
        if (e.toggle_fullscreen) {
            window_->toggle_fullscreen();
        }
        return e;
    }
    void wait_events() override { SDL_WaitEventTimeout(nullptr, 100); }
    bool interactive() const override { return true; }
    SoundOutput sound() const override { return SoundOutput::Device; }
    bool open_url(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
    // Reaches a gamepad only: with none open, the pump ignores the call.
    void vibrate(float strength, int milliseconds) override {
        events_.rumble(strength, milliseconds);
    }

private:
    static std::unique_ptr<SdlWindow> open_window(const WindowOptions& window) {
        try {
            return std::make_unique<SdlWindow>(window);
        } catch (const std::runtime_error& e) {
            throw NoDisplay(e.what());
        }
    }

    // Declared before the pump, so the window is made first and destroyed last.
    std::unique_ptr<SdlWindow> window_;
    SdlEventPump events_;
};

} // namespace

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& window) {
    return std::make_unique<SdlPlatform>(window);
}

} // namespace nm
