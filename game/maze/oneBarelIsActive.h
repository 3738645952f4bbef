#pragma once
// Remembers that this barrel was taken, so that it stays hidden in every later run.

#include "engine/core/component.h"

class oneBarelIsActive : public nm::Behaviour {
private:
    void awake() override;
    void on_trigger_enter(nm::Collider& other) override;
};
