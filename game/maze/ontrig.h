#pragma once

#include "engine/core/component.h"

class ontrig : public nm::Behaviour {
public:
    // Presses of the maze's menu button in this process. It survives scene loads.
    static inline int cnt = 0;
};
