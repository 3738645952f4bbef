#pragma once
// The last room's three-strike bar: each strike by a body tagged "hell" takes 30 of 100 and
// throws the body back; the third sends the player into the maze again. Striking the body
// tagged "lastw" opens the settings.

#include "engine/core/component.h"
#include "engine/ui/slider.h"

class lastroommove : public nm::Behaviour {
public:
    static constexpr int kStrike = 30;
    static constexpr int kLastStrike = 10;

    nm::Ref<nm::Slider> sld;

private:
    void update() override;
    void on_collision_enter(nm::Collision& collision) override;

    int v = 100;
};
