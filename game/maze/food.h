#pragma once
// The group of all food items: shown only once food has been bought in the shop.

#include "engine/core/component.h"

class food : public nm::Behaviour {
private:
    void awake() override;
};
