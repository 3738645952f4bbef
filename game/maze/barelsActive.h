#pragma once
// The group of all bought barrels: shown only once barrels have been bought in the shop.

#include "engine/core/component.h"

class barelsActive : public nm::Behaviour {
private:
    void awake() override;
};
