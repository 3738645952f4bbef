#include "engine/platform/sdl_base.h"
#include "engine/platform/sdl_window.h"

#include <cstdlib>
#include <memory>

namespace nm {

namespace {

// Tests and QA: no window unless pictures are wanted, no sound, input from scripts only.
class HeadlessPlatform final : public SdlBase {
public:
    HeadlessPlatform(bool pictures, const WindowOptions& window) {
        if (pictures) {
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
    PlatformEvents pump_events() override { return {}; }
    void wait_events() override {}
    // The headless clock is the frame count: the loop steps 1/60 s whatever the wall says.
    bool interactive() const override { return false; }
    SoundOutput sound() const override { return SoundOutput::None; }
    bool open_url(const std::string& /*url*/) override { return true; }
    // No motor: the pulse is only the event the haptics record.
    void vibrate(float /*strength*/, int /*milliseconds*/) override {}

private:
    std::unique_ptr<SdlWindow> window_;
};

} // namespace

std::unique_ptr<Platform> make_headless_platform(bool pictures, const WindowOptions& window) {
    return std::make_unique<HeadlessPlatform>(pictures, window);
}

} // namespace nm
