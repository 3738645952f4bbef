#pragma once
// What the player is pressing this frame: keys, named axes and buttons (fed by the keyboard,
// the on-screen stick, a gamepad or QA scripts), the mouse, touches and the pointers that both
// make. Went-down and went-up flags hold for exactly one frame. The state belongs to the current
// engine context, so each run starts with nothing pressed.

#include "engine/core/math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace nm {

enum class Key { Escape, I, Space, Up, Down, Left, Right, W, A, S, D, LeftShift, F11, Count };

// Parses the names used by scenario files ("Escape", "I", "Space", "Up", ...).
std::optional<Key> key_from_name(std::string_view name);

struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

// A finger or the left mouse button, as the interface sees it. Touch pointers take the lowest
// free id from 0 (the platform maps its finger ids so), and the mouse is pointer 0, so pointer 0
// is the primary pointer on both desktop and phone.
struct Pointer {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f}; // movement since the previous frame
    bool held = false;
    bool went_down = false;
    bool went_up = false;
    bool touch = true; // false for the mouse
};

inline constexpr int kPrimaryPointer = 0;

class Input {
public:
    static bool get_key(Key k);
    static bool get_key_down(Key k);
    static bool get_key_up(Key k);
    // Whether the key went down this frame, after which it did not for anyone else: an overlay
    // that answers the key keeps it from the screen under it.
    static bool take_key_down(Key k);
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
    // Pointers held now or released this frame, by id.
    static const std::vector<Pointer>& pointers();
    static const Pointer* pointer(int id);
    static bool get_pointer(int id);
    static bool get_pointer_down(int id);
    static bool get_pointer_up(int id);
    static bool cursor_locked();
    static void set_cursor_locked(bool locked);

    // Feeding, from the platform's event pump, the on-screen stick and QA scripts.
    static void set_key(Key k, bool down);
    // The on-screen stick and QA scripts; they win over the devices while nonzero.
    static void set_axis(std::string_view name, float value);
    // Keyboard, gamepad and mouse contributions, written by the platform every frame.
    static void set_device_axis(std::string_view name, float value);
    static void set_button(std::string_view name, bool down);
    // The left button also moves pointer 0 down or up, at the mouse position.
    static void set_mouse_position(Vec2 p);
    static void set_mouse_button(int button, bool down);
    // A finger touching (down) or lifted; it shows in touches() too.
    static void set_pointer(int id, Vec2 position, bool down);
    // The whole list of fingers: each is set as with set_pointer (Ended lifts it), and a held
    // finger missing from the list is lifted where it was. Phases and deltas are worked out
    // here from the positions.
    static void set_touches(const std::vector<Touch>& touches);
    // Ends the frame's went-down and went-up flags; called once after every frame.
    static void end_frame();
    // Forgets everything held, as if each pointer were lost without going up.
    static void reset();
};

} // namespace nm
