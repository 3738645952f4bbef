#pragma once
// Shows the skill points on the text beside it, re-read every frame so any gain shows on the next
// one.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class SkillManage : public nm::Behaviour {
public:
    nm::Ref<nm::Text> skillCnt;

private:
    void update() override;
};
