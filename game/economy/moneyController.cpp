/*
 * Polls the stored coin count through show_stored_int, which skips an unset text reference.
 */
#include "game/economy/moneyController.h"

#include "engine/core/registry.h"
#include "game/economy/stored_display.h"
#include "game/state/keys.h"

NM_REGISTER(moneyController, [](auto& t) { t.field("money", &moneyController::money); });

void moneyController::update() {
    show_stored_int(money, keys::money);
}
