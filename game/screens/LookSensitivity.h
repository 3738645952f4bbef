#pragma once
// The settings screen's look-speed slider: shows the stored factor and stores the one the
// player sets. The maze's look multiplies the touch field's and the mouse's turn by it.

#include "engine/core/component.h"
#include "engine/ui/slider.h"

class LookSensitivity : public nm::Behaviour {
public:
    static constexpr float kMin = 0.25f;
    static constexpr float kMax = 3.0f;
    static constexpr float kDefault = 1.0f;

    nm::Ref<nm::Slider> slider;

    // The stored factor, held within the slider's range; 1 when none is stored.
    static float factor();

private:
    void start() override;
    void update() override;

    float shown_ = kDefault; // what the slider showed at the end of the last frame
};
