#pragma once
// Reads SDL's events once a frame and feeds the input state: keys, the mouse as pointer 0,
// touches, and a gamepad. WASD and the left stick drive "Horizontal"/"Vertical" like the
// on-screen stick; mouse motion (with the cursor locked) and the right stick drive the look
// axes "Mouse X"/"Mouse Y". Window events come back as a summary for the program to act on.

#include <memory>

namespace nm {

struct PlatformEvents {
    bool quit = false;              // the window was closed
    bool toggle_fullscreen = false; // F11
    bool focus_lost = false;        // minimised, hidden or sent to the background
    bool focus_gained = false;
    bool resized = false;
    bool pressed = false; // a key, a mouse button, a pad button or the screen went down
};

class SdlEventPump {
public:
    SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;
    ~SdlEventPump();

    PlatformEvents pump();
    // Rumbles the gamepad, if one is plugged in and can.
    void rumble(float strength, int milliseconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nm
