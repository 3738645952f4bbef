#pragma once
// Remembers that this food item was taken, so that it stays hidden in every later run.

#include "engine/core/component.h"

class oneFoodIsActive : public nm::Behaviour {
private:
    void awake() override;
    void on_trigger_enter(nm::Collider& other) override;
};
