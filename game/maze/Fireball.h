#pragma once
// A fireball of the last room (an object tagged "hell"): it hangs glowing under the ceiling,
// drops in front of the one who carries the strike bar and rolls at where they stood, so a
// player who stands still is struck and one who moves can step aside. After a strike, or a while
// on the floor, it goes back up and drops again later.

#include "engine/core/component.h"
#include "engine/core/math.h"

class Fireball : public nm::Behaviour {
public:
    nm::Ref<nm::Object> target;
    float firstDrop = 3.0f; // seconds after the scene starts
    float every = 8.0f;     // seconds from going back up to the next drop
    float ahead = 4.5f;     // metres in front of the target it drops
    float side = 0.0f;      // metres to the target's right
    float height = 5.4f;    // where it hangs and drops from
    float reach = 6.5f;     // it drops within this many metres of the room's middle, each way
    float rollSpeed = 1.5f; // metres a second
    float rollSeconds = 6.0f;

    void drop();
    // Back up under the ceiling, to drop again `every` seconds later.
    void rise();

private:
    // Thrown: it struck, was thrown back by the bar and lies still a moment before it rises.
    enum class State { Hanging, Falling, Rolling, Thrown };

    void awake() override;
    void fixed_update() override;
    void on_collision_enter(nm::Collision& collision) override;

    void hang();
    nm::Vec3 drop_point() const;

    State state_ = State::Hanging;
    nm::Vec3 heading_{0.0f};
    float rolled_ = 0.0f;
};
