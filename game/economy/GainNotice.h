#pragma once
// A short "+90" beside the maze's balance whenever coins or skill points are gained, so a
// pickup's reward is seen without looking for the count.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class GainNotice : public nm::Behaviour {
public:
    nm::Ref<nm::Text> coinsText;
    nm::Ref<nm::Text> skillText;
    float showSeconds = 1.5f;

private:
    struct Watch {
        int last = 0;
        float left = 0.0f; // seconds the notice still shows
    };
    void awake() override;
    void update() override;
    void follow(Watch& watch, std::string_view key, const nm::Ref<nm::Text>& text) const;

    Watch coins_;
    Watch skill_;
};
