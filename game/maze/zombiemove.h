#pragma once
// A zombie: walks straight at the player through everything and is gone the moment something
// walks into it. It never hurts.

#include "engine/core/component.h"

class zombiemove : public nm::Behaviour {
public:
    static constexpr float kSpeed = 3.0f; // units per second
    static constexpr float kTurn = 1.0f;  // radians per frame

    nm::Ref<nm::Object> player;

private:
    void update() override;
    void on_trigger_enter(nm::Collider& other) override;
};
