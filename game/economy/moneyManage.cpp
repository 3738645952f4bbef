/*
 * Writes the stored coin count to moneyText on each update, doing nothing while the reference is
 * unset.
 */
#include "game/economy/moneyManage.h"

#include "engine/core/registry.h"
#include "game/economy/stored_display.h"
#include "game/state/keys.h"

NM_REGISTER(moneyManage, [](auto& t) { t.field("moneyText", &moneyManage::moneyText); });

void moneyManage::update() {
    show_stored_int(moneyText, keys::money);
}
