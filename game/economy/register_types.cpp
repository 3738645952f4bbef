/*
 * Adds the economy component types to a registry, with the first_time check turning a repeated
 * call for the same registry into an early return.
 */
#include "game/economy/register_types.h"

#include "engine/core/registry.h"

void register_economy_types(nm::Registry& registry) {
    if (!registry.first_time("game/economy")) {
        return;
    }
    NM_ADD_TYPE(registry, AdmobController);
    NM_ADD_TYPE(registry, RealShop);
    NM_ADD_TYPE(registry, purchases);
    NM_ADD_TYPE(registry, moneyController);
    NM_ADD_TYPE(registry, moneyManage);
    NM_ADD_TYPE(registry, SkillManage);
    NM_ADD_TYPE(registry, CGHolder);
    NM_ADD_TYPE(registry, GainNotice);
}
