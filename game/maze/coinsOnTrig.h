#pragma once
// Remembers that this coin was taken (by the player, or touched by the gun pickup), so that it
// stays hidden in every later run.

#include "engine/core/component.h"

class coinsOnTrig : public nm::Behaviour {
private:
    void awake() override;
    void on_trigger_enter(nm::Collider& other) override;
};
