#pragma once

#include "engine/core/component.h"

class functional : public nm::Behaviour {
public:
    // Main-menu visits in this process. It survives scene loads.
    static inline int first = 0;
};
