// The browser: SDL's window is the page's canvas, the page's animation frames drive the loop,
// the data and the store's folder are in the page's file system (the store's folder mirrored
// to the browser's persistent storage by the page), and the page tells when it goes to the
// background or the player goes back.

#include "engine/platform/sdl_base.h"
#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <utility>

// The phone's motor, where the browser has one and allows it (after the first tap).
EM_JS(void, page_vibrate, (int milliseconds), {
    if (navigator.vibrate && navigator.userActivation && navigator.userActivation.hasBeenActive) {
        navigator.vibrate(milliseconds);
    }
});

namespace nm {

namespace {

class WebPlatform;
WebPlatform* g_page = nullptr;

class WebPlatform final : public SdlBase {
public:
    explicit WebPlatform(WindowOptions window) : window_(open_window(std::move(window))) {
        g_page = this;
    }
    ~WebPlatform() override { g_page = nullptr; }
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    SdlWindow* surface() override { return window_.get(); }
    PlatformEvents pump_events() override {
        PlatformEvents e = events_.pump();
        // Focus comes and goes with the page's visibility; a click into another frame of the
        // browser is no reason to pause.
        e.focus_lost = hidden_ && !reported_hidden_;
        e.focus_gained = !hidden_ && reported_hidden_;
        reported_hidden_ = hidden_;
        return e;
    }
    // The browser calls back; there is nothing to wait for here.
    void wait_events() override {}
    void sleep_until(double /*deadline*/) override {}
    bool interactive() const override { return true; }
    SoundOutput sound() const override { return SoundOutput::Device; }
    std::filesystem::path preference_folder() const override { return NM_WEB_PREFS; }
    std::filesystem::path program_folder() const override { return NM_WEB_PROGRAM; }
    bool open_url(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
    // A gamepad's rumble, and the phone's motor.
    void vibrate(float strength, int milliseconds) override {
        events_.rumble(strength, milliseconds);
        if (strength > 0.0f && milliseconds > 0) {
            page_vibrate(milliseconds);
        }
    }

    bool run_loop(const std::function<bool()>& step) override {
        step_ = step;
        // Every animation frame of the page; the caller returns and the page carries on.
        emscripten_set_main_loop_arg([](void* self) { static_cast<WebPlatform*>(self)->step(); },
                                     this, 0, 0);
        return true;
    }

    // The page went to the background or came back: the game hears it now, as no animation
    // frame comes while the page is hidden.
    void set_hidden(bool hidden) {
        hidden_ = hidden;
        step();
    }

    // The browser's back gesture is the back key, as on a phone.
    static void press_back() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
    }

private:
    static std::unique_ptr<SdlWindow> open_window(WindowOptions window) {
        // The canvas as the page laid it out: the window follows its size from then on.
        double w = 0.0;
        double h = 0.0;
        if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS &&
            w > 0.0 && h > 0.0) {
            window.width = static_cast<int>(w);
            window.height = static_cast<int>(h);
        }
        try {
            return std::make_unique<SdlWindow>(window);
        } catch (const std::runtime_error& e) {
            throw NoDisplay(e.what());
        }
    }

    void step() {
        if (step_ && !step_()) {
            step_ = {};
            emscripten_cancel_main_loop();
        }
    }

    std::unique_ptr<SdlWindow> window_;
    SdlEventPump events_;
    std::function<bool()> step_;
    bool hidden_ = false;
    bool reported_hidden_ = false;
};

} // namespace

std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& window) {
    return std::make_unique<WebPlatform>(window);
}

} // namespace nm

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void nm_page_hidden(int hidden) {
    if (nm::g_page != nullptr) {
        nm::g_page->set_hidden(hidden != 0);
    }
}

EMSCRIPTEN_KEEPALIVE void nm_page_back() {
    nm::WebPlatform::press_back();
}

} // extern "C"
