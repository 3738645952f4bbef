#pragma once
// The rescue ending: its lines appear one by one, two seconds apart, and the main menu follows
// 15 seconds after the room is reached, or at once from the scene's button.

#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <vector>

class rescue : public nm::Behaviour {
public:
    static constexpr float kFirstLine = 1.0f;
    static constexpr float kLineGap = 2.0f;
    static constexpr float kBackToMenu = 15.0f;
    static constexpr int kLines = 5;

    std::vector<nm::Ref<nm::Object>> text;

    void startAnim();
    void close();

private:
    void awake() override;
    nm::Routine show_lines();

    int curr = 0;
};
