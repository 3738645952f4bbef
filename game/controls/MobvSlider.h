#pragma once
// Turning by a slider: pushing it off its centre builds up a turn rate that stays after the
// slider springs back; below the centre turns right, above it left.

#include "engine/core/component.h"

namespace nm {
class Slider;
}

class MobvSlider : public nm::Behaviour {
public:
    float slVV = 0.0f;
    nm::Ref<nm::Slider> slRotate;

    static constexpr float kCentre = 0.5f;
    static constexpr float kDegreesPerUnit = 5.0f;

private:
    void update() override;
};
