#pragma once
// A timer: nine seconds after its object is created, the info scene follows.

#include "engine/core/component.h"

class nextLevelInd : public nm::Behaviour {
public:
    static constexpr float kDelay = 9.0f;

    void Ind();

private:
    void awake() override;
};
