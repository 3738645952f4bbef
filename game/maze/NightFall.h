#pragma once
// Night that the player can see and hear coming: the maze's fog and ambient light follow the
// hour clock's day and night halves, fading over the first in-game hour of each half, and each
// change is announced by the gate's sound and a warning line. The sky chosen at the scene's
// start is left as it is.

#include "engine/core/component.h"
#include "engine/ui/text.h"

#include <string>

class NightFall : public nm::Behaviour {
public:
    static constexpr int kHoursPerDay = 24;
    static constexpr int kFirstNightHour = 12;

    int fadeTicks = 400;      // clock ticks a fade takes: one in-game hour
    float showSeconds = 4.0f; // how long the warning line stays
    nm::Ref<nm::Text> warning;

    void hideWarning();

private:
    void start() override;
    void update() override;

    static bool night_half();
    void announce();

    bool night_ = false;
    float fade_ = 0.0f;
    std::string night_line_;
    std::string day_line_;
};
