#pragma once
// Feeds the body's look from the touch field's drag every frame, and on desktop from the mouse
// while the cursor is locked.

#include "engine/core/component.h"

class fixedTouchField;

class androidRotate : public nm::Behaviour {
public:
    nm::Ref<fixedTouchField> touchField;
    // Mouse pixels count this many touch pixels: a mouse wants a finer turn than a finger.
    float mouseScale = 1.0f;

private:
    void late_update() override;
};
