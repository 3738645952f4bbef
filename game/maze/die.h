#pragma once
// A fall-out volume: the player falling into it restarts the scene that is loaded now; any other
// body (an object with a Rigidbody, such as a shot) that falls in is removed. Static scenery it
// touches, as a moving volume may, is left alone.

#include "engine/core/component.h"

class die : public nm::Behaviour {
private:
    void on_trigger_enter(nm::Collider& other) override;
};
