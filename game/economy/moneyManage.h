#pragma once
// Shows the coin balance on the text beside it, re-read every frame so any gain shows on the next
// one.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class moneyManage : public nm::Behaviour {
public:
    nm::Ref<nm::Text> moneyText;

private:
    void update() override;
};
