#pragma once
// What the player is pressing this frame: keys, named axes and buttons (fed by the keyboard,
// the on-screen stick, a gamepad or QA scripts), the mouse and touches. Went-down and went-up
// flags hold for exactly one frame.

#include "engine/core/math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace nm {

enum class Key {
    Escape,
    I,
    Space,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    LeftShift,
    F11,
    Count
};

// Parses the names used by scenario files ("Escape", "I", "Space", "Up", ...).
std::optional<Key> key_from_name(std::string_view name);

struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
public:
    static bool get_key(Key k);
    static bool get_key_down(Key k);
    static bool get_key_up(Key k);
    // Named axes in [-1, 1]: "Horizontal", "Vertical" (stick, WASD, arrows, gamepad), and
    // "Mouse X", "Mouse Y" (look deltas).
    static float get_axis(std::string_view name);
    static bool get_button(std::string_view name);
    static bool get_button_down(std::string_view name);
    static bool get_button_up(std::string_view name);
    static Vec2 mouse_position();
    static bool get_mouse_button(int button);
    static bool get_mouse_button_down(int button);
    static bool get_mouse_button_up(int button);
    static const std::vector<Touch>& touches();
    static bool cursor_locked();
    static void set_cursor_locked(bool locked);

    // Feeding, from the platform's event pump, the on-screen stick and QA scripts.
    static void set_key(Key k, bool down);
    // The on-screen stick and QA scripts; they win over the devices while nonzero.
    static void set_axis(std::string_view name, float value);
    // Keyboard, gamepad and mouse contributions, written by the platform every frame.
    static void set_device_axis(std::string_view name, float value);
    static void set_button(std::string_view name, bool down);
    static void set_mouse_position(Vec2 p);
    static void set_mouse_button(int button, bool down);
    static void set_touches(std::vector<Touch> touches);
    // Ends the frame's went-down and went-up flags; called once after every frame.
    static void end_frame();
    // Forgets everything (a new run in tests).
    static void reset();
};

} // namespace nm
