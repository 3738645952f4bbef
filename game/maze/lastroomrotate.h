#pragma once
// A turn whose rate the last room's turn buttons raise or lower while a finger is down; the
// object keeps turning at the last rate after the finger lifts.

#include "engine/core/component.h"

class lastroomrotate : public nm::Behaviour {
public:
    static constexpr int kRateStep = 2;

    int y = 0; // degrees per frame

    void rightrotate();
    void leftrotate();

private:
    void update() override;

    bool ismove = false;
    bool isrightrotate = false;
    bool isleftrotate = false;
};
