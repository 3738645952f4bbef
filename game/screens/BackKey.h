#pragma once
// The phone's back key on a screen: it does what the screen's back button does; where a panel
// is open (the maze's pause panel), what closes the panel instead.

#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

namespace nm {
class Object;
}

class BackKey : public nm::Behaviour {
public:
    std::vector<nm::HandlerBinding> onBack;
    nm::Ref<nm::Object> panel;
    std::vector<nm::HandlerBinding> onBackWhilePanelOpen;

private:
    void update() override;
};
