#include "engine/platform/sdl_events.h"

#include "engine/input/input.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace nm {

namespace {

// Scancodes name physical positions, so WASD stays in the same place on other keyboard layouts.
// The Android back button arrives as AC_BACK and counts as Escape; unlisted keys give nullopt.
std::optional<Key> key_for(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        return Key::Escape;
    case SDL_SCANCODE_I:
        return Key::I;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_D:
        return Key::D;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_F11:
        return Key::F11;
    default:
        return std::nullopt;
    }
}

// Stick positions inside this fraction of full travel read as centred.
constexpr float kDeadZone = 0.18f;
// Degrees-per-frame feel of the right stick, in the same units as mouse pixels.
constexpr float kStickLookSpeed = 12.0f;

// SDL axes run from -32768 to 32767, so the far negative end comes out just below -1 and needs the
// clamp.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    if (std::abs(v) < kDeadZone) {
        return 0.0f;
    }
    // Travel is measured from the edge of the dead zone, so the output starts at 0 there instead
    // of jumping to 0.18. A reading of 0.59 gives (0.59 - 0.18) / 0.82 = 0.5.
    return std::clamp((v - std::copysign(kDeadZone, v)) / (1.0f - kDeadZone), -1.0f, 1.0f);
}

// Opposite keys held together cancel to 0.
float key_axis(Key negative, Key positive) {
    return (Input::get_key(positive) ? 1.0f : 0.0f) - (Input::get_key(negative) ? 1.0f : 0.0f);
}

// The interface is laid out in the GL surface's pixels. Mouse positions come in window units and
// touches as fractions of the window: on a high-density screen (a phone, the browser) the two
// differ, so both are turned into surface pixels here.
struct WindowScale {
    Vec2 drawable{1.0f}; // the surface's size in pixels
    Vec2 per_unit{1.0f}; // surface pixels per window unit
};

WindowScale window_scale(SDL_Window* w) {
    WindowScale s;
    if (w == nullptr) {
        return s;
    }
    int ww = 0;
    int wh = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    if (ww > 0 && wh > 0) {
        s.drawable = {float(dw), float(dh)};
        s.per_unit = {float(dw) / float(ww), float(dh) / float(wh)};
    }
    return s;
}

} // namespace

struct SdlEventPump::Impl {
    SDL_GameController* pad = nullptr;
    std::vector<Touch> touches;
    bool jump = false;

    // One pad is used at a time: while one is open, further pads are ignored. `index` is SDL's
    // device index, not an instance id.
    void open_pad(int index) {
        if (pad == nullptr && SDL_IsGameController(index)) {
            pad = SDL_GameControllerOpen(index);
        }
    }
    void close_pad() {
        if (pad != nullptr) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
};

SdlEventPump::SdlEventPump() : impl_(std::make_unique<Impl>()) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        impl_->open_pad(i);
    }
}

SdlEventPump::~SdlEventPump() {
    // The pad has to be closed while its subsystem still runs.
    impl_->close_pad();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlEventPump::rumble(float strength, int milliseconds) {
    if (impl_->pad != nullptr) {
        const auto level = static_cast<Uint16>(strength * 0xFFFF);
        // Both motors: the low one carries the thump, the high one the buzz.
        SDL_GameControllerRumble(impl_->pad, level, level, static_cast<Uint32>(milliseconds));
    }
}

PlatformEvents SdlEventPump::pump() {
    PlatformEvents out;
    Impl& s = *impl_;
    // A locked cursor is hidden and reports motion only, as first-person games expect.
    const bool locked = Input::cursor_locked();
    if (locked != (SDL_GetRelativeMouseMode() == SDL_TRUE)) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    }
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : s.touches) {
        t.phase = Touch::Phase::Stationary;
        t.delta = Vec2(0.0f);
    }
    float look_x = 0.0f;
    float look_y = 0.0f;
    const WindowScale mouse_window = window_scale(SDL_GetMouseFocus());

    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.focus_lost = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.focus_gained = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                out.focus_lost = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.focus_gained = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.resized = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat == 0) {
                out.pressed = out.pressed || e.type == SDL_KEYDOWN;
                if (auto k = key_for(e.key.keysym.scancode)) {
                    Input::set_key(*k, e.type == SDL_KEYDOWN);
                    if (*k == Key::F11 && e.type == SDL_KEYDOWN) {
                        out.toggle_fullscreen = true;
                    }
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                Input::set_mouse_position(Vec2{float(e.motion.x), float(e.motion.y)} *
                                          mouse_window.per_unit);
                if (Input::cursor_locked()) {
                    look_x += float(e.motion.xrel);
                    look_y -= float(e.motion.yrel);
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                out.pressed = out.pressed || e.type == SDL_MOUSEBUTTONDOWN;
                Input::set_mouse_position(Vec2{float(e.button.x), float(e.button.y)} *
                                          mouse_window.per_unit);
                const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
                Input::set_mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = static_cast<int>(e.tfinger.fingerId);
            // A finger has no mouse focus: its own window tells the size.
            SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID);
            const Vec2 pos =
                Vec2{e.tfinger.x, e.tfinger.y} *
                window_scale(window != nullptr ? window : SDL_GetMouseFocus()).drawable;
            auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                   [id](const Touch& t) { return t.id == id; });
            out.pressed = out.pressed || e.type == SDL_FINGERDOWN;
            if (e.type == SDL_FINGERDOWN || it == s.touches.end()) {
                s.touches.push_back({id, pos, Vec2(0.0f), Touch::Phase::Began});
            } else {
                it->delta += pos - it->position;
                it->position = pos;
                it->phase = e.type == SDL_FINGERUP ? Touch::Phase::Ended : Touch::Phase::Moved;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            out.pressed = true;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            s.open_pad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            s.close_pad();
            break;
        default:
            break;
        }
    }
    // Only the fingers this pump reported are passed on: a scripted pointer is not lifted.
    for (const Touch& t : s.touches) {
        Input::set_pointer(t.id, t.position, t.phase != Touch::Phase::Ended);
    }

    float h = key_axis(Key::A, Key::D);
    float v = key_axis(Key::S, Key::W);
    bool jump = Input::get_key(Key::Space);
    if (s.pad != nullptr) {
        h += stick(s.pad, SDL_CONTROLLER_AXIS_LEFTX);
        v -= stick(s.pad, SDL_CONTROLLER_AXIS_LEFTY);
        look_x += stick(s.pad, SDL_CONTROLLER_AXIS_RIGHTX) * kStickLookSpeed;
        look_y -= stick(s.pad, SDL_CONTROLLER_AXIS_RIGHTY) * kStickLookSpeed;
        jump = jump || SDL_GameControllerGetButton(s.pad, SDL_CONTROLLER_BUTTON_A) != 0;
    }
    // Only changes are passed on, so that the on-screen jump button is not overridden.
    if (jump != s.jump) {
        s.jump = jump;
        Input::set_button("Jump", jump);
    }
    // A diagonal is as fast as a straight line, as with the on-screen stick.
    const float len = std::sqrt(h * h + v * v);
    if (len > 1.0f) {
        h /= len;
        v /= len;
    }
    Input::set_device_axis("Horizontal", h);
    Input::set_device_axis("Vertical", v);
    Input::set_device_axis("Mouse X", look_x);
    Input::set_device_axis("Mouse Y", look_y);
    return out;
}

} // namespace nm
