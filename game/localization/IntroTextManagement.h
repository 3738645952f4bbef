#pragma once
// Writes the intro story's lines in the stored language every frame (English for an
// unrecognised code), so a language switch in the menu shows on the open panel.

#include "engine/core/component.h"
#include "engine/ui/text.h"

#include <vector>

class IntroTextManagement : public nm::Behaviour {
public:
    std::vector<nm::Ref<nm::Text>> introText;

private:
    void update() override;
};
