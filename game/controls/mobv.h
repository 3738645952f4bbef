#pragma once

#include "engine/core/component.h"

class mobv : public nm::Behaviour {
public:
    // The maze's run toggle. It survives scene loads.
    static inline bool runable = false;
};
