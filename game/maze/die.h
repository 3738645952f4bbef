#pragma once
// A fall-out volume: whatever enters it restarts the scene that is loaded now.

#include "engine/core/component.h"

class die : public nm::Behaviour {
private:
    void on_trigger_enter(nm::Collider& other) override;
};
