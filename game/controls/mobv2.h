#pragma once
// Turning by a slider, the other way round from MobvSlider: above the centre builds up a turn
// to the right. The rate stays after the slider springs back.

#include "engine/core/component.h"

namespace nm {
class Slider;
}

class mobv2 : public nm::Behaviour {
public:
    float slVV = 0.0f;
    nm::Ref<nm::Slider> slRotate;

private:
    void update() override;
};
