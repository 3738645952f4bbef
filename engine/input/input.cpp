/*
 * Holds the input state that devices or tests feed through the setters and that game code polls
 * through the getters. Setters turn levels into down and up edges, which stay readable until
 * end_frame() clears them, so it has to run after a frame's readers and before the next frame's
 * events. Mouse button 0 and touches both go through move_pointer(), which keeps one list of
 * pointers sorted by id. The touch list is derived from that list and rebuilt when a touch pointer
 * changes and at the end of the frame.
 */
#include "engine/input/input.h"

#include "engine/core/engine_context.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

namespace nm {

namespace {

struct Edge {
    bool held = false;
    bool down = false;
    bool up = false;
    // Only a change makes an edge, so repeated presses of a held key add nothing. A press and
    // release within one frame leave down and up both set with held false, so a quick tap is still
    // seen.
    void set(bool on) {
        if (on && !held) {
            down = true;
        } else if (!on && held) {
            up = true;
        }
        held = on;
    }
    void end_frame() { down = up = false; }
};

} // namespace

// The run's input, kept in its engine context.
class InputState {
public:
    std::array<Edge, static_cast<std::size_t>(Key::Count)> keys{};
    // The transparent std::less<> lets these maps be searched by string_view without building a
    // string.
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, float, std::less<>> device_axes;
    std::map<std::string, Edge, std::less<>> buttons;
    std::array<Edge, 3> mouse{};
    Vec2 mouse_position{0.0f};
    std::vector<Pointer> pointers; // by id
    std::vector<Touch> touches;    // the touch pointers, as scripts read them
    bool cursor_locked = false;
};

namespace {

InputState& state(CallSite where = CallSite::here()) {
    return EngineContext::owned(&EngineContext::input, where);
}

Pointer* find_pointer(InputState& s, int id) {
    auto& ps = s.pointers;
    auto it = std::find_if(ps.begin(), ps.end(), [id](const Pointer& p) { return p.id == id; });
    return it != ps.end() ? &*it : nullptr;
}

void rebuild_touches(InputState& s) {
    s.touches.clear();
    for (const Pointer& p : s.pointers) {
        if (!p.touch) {
            continue;
        }
        Touch t{p.id, p.position, p.delta, Touch::Phase::Stationary};
        // The order decides the phase: a finger that landed this frame reads Began even if it has
        // moved since.
        if (p.went_down) {
            t.phase = Touch::Phase::Began;
        } else if (!p.held) {
            t.phase = Touch::Phase::Ended;
        } else if (p.delta != Vec2(0.0f)) {
            t.phase = Touch::Phase::Moved;
        }
        s.touches.push_back(t);
    }
}

void move_pointer(InputState& s, int id, Vec2 position, bool down, bool touch) {
    auto& ps = s.pointers;
    Pointer* p = find_pointer(s, id);
    if (p == nullptr) {
        // A release for an id that is not listed has nothing to end, so it creates no pointer.
        if (!down) {
            return;
        }
        Pointer fresh;
        fresh.id = id;
        fresh.position = position;
        // Inserting before the first larger id keeps the list sorted: with 1 and 4 present, 2 goes
        // before 4. Insertion may move the elements, so p is taken from its result.
        auto at = std::find_if(ps.begin(), ps.end(), [id](const Pointer& q) { return q.id > id; });
        p = &*ps.insert(at, fresh);
    }
    if (down && !p->held) {
        p->went_down = true;
        // A new press starts where it lands: no jump from where the last one ended.
        p->position = position;
    } else if (!down && p->held) {
        p->went_up = true;
    }
    // Adds up over the frame: moves from 10 to 13 to 17 give 3 + 4 = 7. On a new press the
    // position was set just above, so this adds zero.
    p->delta += position - p->position;
    p->position = position;
    // A released pointer stays in the list with held false until end_frame(), so that its release
    // can be read.
    p->held = down;
    p->touch = touch;
    if (touch) {
        rebuild_touches(s);
    }
}

// k indexes the array unchecked, so it must be below Key::Count.
Edge& key_edge(Key k, CallSite where = CallSite::here()) {
    return state(where).keys[static_cast<std::size_t>(k)];
}

// Null for a button that was never set; the getters read that as not pressed.
const Edge* button_edge(std::string_view name, CallSite where = CallSite::here()) {
    const auto& b = state(where).buttons;
    auto it = b.find(name);
    return it != b.end() ? &it->second : nullptr;
}

} // namespace

std::optional<Key> key_from_name(std::string_view name) {
    static const std::map<std::string, Key, std::less<>> kNames{
        {"Escape", Key::Escape}, {"I", Key::I},       {"Space", Key::Space}, {"Up", Key::Up},
        {"Down", Key::Down},     {"Left", Key::Left}, {"Right", Key::Right},
    };
    auto it = kNames.find(name);
    if (it == kNames.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Input::get_key(Key k) {
    return key_edge(k).held;
}
bool Input::get_key_down(Key k) {
    return key_edge(k).down;
}
bool Input::get_key_up(Key k) {
    return key_edge(k).up;
}
// Consumes the press: the first caller gets true, and later calls to this or get_key_down() in the
// frame get false. held is left alone.
bool Input::take_key_down(Key k) {
    return std::exchange(key_edge(k).down, false);
}

namespace {

float axis_value(const std::map<std::string, float, std::less<>>& axes, std::string_view name) {
    auto it = axes.find(name);
    return it != axes.end() ? it->second : 0.0f;
}

void store_axis(std::map<std::string, float, std::less<>>& axes, std::string_view name, float v) {
    auto it = axes.find(name);
    if (it == axes.end()) {
        axes.emplace(std::string(name), v);
    } else {
        it->second = v;
    }
}

} // namespace

float Input::get_axis(std::string_view name) {
    const float v = axis_value(state().axes, name);
    // A device axis counts only while the set axis is exactly zero. With 0 set and 0.4 from the
    // device the result is 0.4; with -1 set it is -1.
    return v != 0.0f ? v : axis_value(state().device_axes, name);
}

bool Input::get_button(std::string_view name) {
    const Edge* e = button_edge(name);
    return e != nullptr && e->held;
}
bool Input::get_button_down(std::string_view name) {
    const Edge* e = button_edge(name);
    return e != nullptr && e->down;
}
bool Input::get_button_up(std::string_view name) {
    const Edge* e = button_edge(name);
    return e != nullptr && e->up;
}

Vec2 Input::mouse_position() {
    return state().mouse_position;
}

bool Input::get_mouse_button(int button) {
    // The range test must come before the cast, which would turn -1 into a huge index.
    return button >= 0 && button < 3 && state().mouse[static_cast<std::size_t>(button)].held;
}
bool Input::get_mouse_button_down(int button) {
    return button >= 0 && button < 3 && state().mouse[static_cast<std::size_t>(button)].down;
}
bool Input::get_mouse_button_up(int button) {
    return button >= 0 && button < 3 && state().mouse[static_cast<std::size_t>(button)].up;
}

const std::vector<Touch>& Input::touches() {
    // A reference to the live list, which later events and end_frame() change; copy it to keep a
    // frame's touches.
    return state().touches;
}

const std::vector<Pointer>& Input::pointers() {
    return state().pointers;
}
const Pointer* Input::pointer(int id) {
    // Valid until the list next changes, as a new pointer or end_frame() can move or remove
    // elements.
    return find_pointer(state(), id);
}

bool Input::get_pointer(int id) {
    const Pointer* p = find_pointer(state(), id);
    return p != nullptr && p->held;
}
bool Input::get_pointer_down(int id) {
    const Pointer* p = find_pointer(state(), id);
    return p != nullptr && p->went_down;
}
bool Input::get_pointer_up(int id) {
    const Pointer* p = find_pointer(state(), id);
    return p != nullptr && p->went_up;
}
bool Input::cursor_locked() {
    return state().cursor_locked;
}
void Input::set_cursor_locked(bool locked) {
    state().cursor_locked = locked;
}

void Input::set_key(Key k, bool down) {
    key_edge(k).set(down);
}

void Input::set_axis(std::string_view name, float value) {
    // Held to -1..1, and kept until set again or reset: end_frame() does not clear axes.
    store_axis(state().axes, name, std::clamp(value, -1.0f, 1.0f));
}

void Input::set_device_axis(std::string_view name, float value) {
    // Stored without the clamp, so 3.5 stays 3.5 where set_axis() would store 1.
    store_axis(state().device_axes, name, value);
}

void Input::set_button(std::string_view name, bool down) {
    auto& b = state().buttons;
    auto it = b.find(name);
    if (it == b.end()) {
        it = b.emplace(std::string(name), Edge{}).first;
    }
    it->second.set(down);
}

void Input::set_mouse_position(Vec2 p) {
    InputState& s = state();
    s.mouse_position = p;
    const Pointer* mouse = find_pointer(s, kPrimaryPointer);
    // Moving the mouse with button 0 up changes just mouse_position. A touch that holds the
    // primary id is not dragged along either.
    if (mouse != nullptr && !mouse->touch && mouse->held) {
        move_pointer(s, kPrimaryPointer, p, true, false);
    }
}

void Input::set_mouse_button(int button, bool down) {
    InputState& s = state();
    if (button >= 0 && button < 3) {
        s.mouse[static_cast<std::size_t>(button)].set(down);
    }
    // The press lands at the last known mouse position, so set the position before the button.
    if (button == 0) {
        move_pointer(s, kPrimaryPointer, s.mouse_position, down, false);
    }
}

void Input::set_pointer(int id, Vec2 position, bool down) {
    move_pointer(state(), id, position, down, true);
}

void Input::set_touches(const std::vector<Touch>& touches) {
    InputState& s = state();
    // Lift the fingers that are gone first, so that their ids are free for new ones.
    std::vector<Pointer> lifted;
    for (const Pointer& p : s.pointers) {
        const bool listed = std::any_of(touches.begin(), touches.end(),
                                        [&p](const Touch& t) { return t.id == p.id; });
        // Touch pointers alone are lifted, so a held mouse pointer survives a list that does not
        // mention it.
        if (p.touch && p.held && !listed) {
            lifted.push_back(p);
        }
    }
    for (const Pointer& p : lifted) {
        move_pointer(s, p.id, p.position, false, true);
    }
    for (const Touch& t : touches) {
        // Only Ended is taken from the given phase; the others are worked out afresh from the
        // pointer's previous state.
        move_pointer(s, t.id, t.position, t.phase != Touch::Phase::Ended, true);
    }
}

void Input::end_frame() {
    InputState& s = state();
    for (auto& k : s.keys) {
        k.end_frame();
    }
    for (auto& [name, b] : s.buttons) {
        b.end_frame();
    }
    for (auto& m : s.mouse) {
        m.end_frame();
    }
    // Released pointers go now, after a frame in which their release was readable. Those still
    // held keep their position, from which the next delta is measured.
    std::erase_if(s.pointers, [](const Pointer& p) { return !p.held; });
    for (Pointer& p : s.pointers) {
        p.delta = Vec2(0.0f);
        p.went_down = p.went_up = false;
    }
    // With edges and deltas cleared, fingers still down start the next frame as Stationary.
    rebuild_touches(s);
}

void Input::reset() {
    // Drops everything, the cursor lock included. Held keys and buttons are forgotten without an
    // up edge.
    state() = InputState{};
}

} // namespace nm
