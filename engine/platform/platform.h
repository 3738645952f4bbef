#pragma once
// What the platform gives the game: a surface to draw on and present, events, a clock, the
// sound device, the per-user preference folder, the system browser and the vibration motor. The
// host picks one implementation at start-up: SDL's window (desktop, later the phone; in the
// browser build, the page's canvas) or headless (tests and QA: no window, no sound, a clock that
// steps exactly 1/60 s a frame).

#include "engine/platform/sdl_events.h"
#include "engine/platform/sdl_window.h"
#include "engine/platform/sound_output.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace nm {

class SdlWindow;

// No display to open a window on: the program says so and how to play without one.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Platform {
public:
    virtual ~Platform() = default;

    // The GL surface, or null when frames are not drawn.
    virtual SdlWindow* surface() = 0;
    // This frame's events, fed into the input state; window happenings come back as a summary.
    virtual PlatformEvents pump_events() = 0;
    // Blocks until the platform has something to say (the game is in the background).
    virtual void wait_events() = 0;
    // Seconds since some start; the frame loop's clock.
    virtual double now() = 0;
    // Waits until `deadline` (a time of now()), so the loop holds its frame rate.
    virtual void sleep_until(double deadline) = 0;
    // Whether a person is there to answer overlays.
    virtual bool interactive() const = 0;
    // What sound goes out through.
    virtual SoundOutput sound() const = 0;
    // The per-user folder for the store file.
    virtual std::filesystem::path preference_folder() const = 0;
    // The folder of the program itself, where its data may sit beside it.
    virtual std::filesystem::path program_folder() const = 0;
    // Opens a web address in the system browser; false when the system could not.
    virtual bool open_url(const std::string& url) = 0;
    // Runs the vibration motor, if there is one, at `strength` in [0, 1] for `milliseconds`.
    virtual void vibrate(float strength, int milliseconds) = 0;
    // Calls `step` until it returns false. Returns true when it returned before that because
    // the platform calls `step` from then on (a page's animation frames): whatever `step` uses
    // must then outlive the call.
    virtual bool run_loop(const std::function<bool()>& step) {
        while (step()) {
        }
        return false;
    }
};

// A window of the phone's landscape shape, synced to the display (in the browser build, the
// page's canvas). Throws NoDisplay when there is no display.
std::unique_ptr<Platform> make_sdl_platform(const WindowOptions& window = {});
// No window and no sound; with `pictures`, a hidden surface that frames are drawn on.
std::unique_ptr<Platform> make_headless_platform(bool pictures, const WindowOptions& window = {});

} // namespace nm
