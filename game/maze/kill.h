#pragma once
// The gun's projectile: flies straight ahead a fixed distance every frame, paused or not, and
// is gone after 25 seconds.

#include "engine/core/component.h"

class kill : public nm::Behaviour {
public:
    static constexpr float kLifetime = 25.0f;

    int speed = 5; // units per frame
    nm::Ref<nm::Object> dust;

    void destr();
    void dustOff();

private:
    void awake() override;
    void update() override;
};
