#pragma once

#include "engine/core/component.h"

class health : public nm::Behaviour {
public:
    // Player health, restored when the maze starts. It survives scene loads.
    static inline float health1 = 0.0f;
};
