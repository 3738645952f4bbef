#pragma once
// What the desktop services share: the frame clock they run on, whether modal overlays answer
// themselves (headless runs) and the one modal overlay that may be open at a time.

#include "engine/core/math.h"

#include <cstdint>

namespace nm {

struct DesktopContext {
    std::uint64_t frame = 0; // frames the services have seen
    double now = 0.0;        // unscaled seconds, as at the start of this frame
    float dt = 0.0f;         // unscaled seconds of this frame
    // With no one to press the buttons, a modal overlay answers itself on the next frame: an
    // interstitial closes, a video ends (finished unless QA said otherwise), a sheet cancels.
    bool auto_answer = false;
    Vec2 screen{1280.0f, 720.0f}; // the size the overlays were last laid out for

    // False when another overlay holds the screen. A full-screen ad takes the foreground from
    // the game, as a phone's ad does; a sheet (the purchase confirmation) does not.
    bool claim_modal(const void* owner, bool full_screen = false) {
        if (modal_ != nullptr && modal_ != owner) {
            return false;
        }
        modal_ = owner;
        full_screen_ = full_screen;
        return true;
    }
    void release_modal(const void* owner) {
        if (modal_ == owner) {
            modal_ = nullptr;
            full_screen_ = false;
        }
    }
    bool modal_open() const { return modal_ != nullptr; }
    bool full_screen_open() const { return full_screen_; }

private:
    const void* modal_ = nullptr;
    bool full_screen_ = false;
};

} // namespace nm
