#pragma once
// The armor badge of the maze screen: shows the strongest armor owned, fixed for the scene.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class shieldManagement : public nm::Behaviour {
public:
    nm::Ref<nm::Object> imageShield;
    nm::Ref<nm::Text> textShield;

private:
    void awake() override;
};
