/*
 * Polls the stored skill count through show_stored_int, which skips an unset text reference.
 */
#include "game/economy/SkillManage.h"

#include "engine/core/registry.h"
#include "game/economy/stored_display.h"
#include "game/state/keys.h"

NM_REGISTER(SkillManage, [](auto& t) { t.field("skillCnt", &SkillManage::skillCnt); });

void SkillManage::update() {
    show_stored_int(skillCnt, keys::skill);
}
