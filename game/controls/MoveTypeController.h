#pragma once
// The settings screen's switch between the two in-run control layouts, remembered as
// "MoveType" (1 the second layout, anything else the first).

#include "engine/core/component.h"

class MoveTypeController : public nm::Behaviour {
public:
    int type = 0;
    nm::Ref<nm::Object> firstType;
    nm::Ref<nm::Object> secondType;

    void changeType();

private:
    void awake() override;
    void update() override;
    void show(bool second);
};
