/*
 * Switches its own object off on awake unless the stored food flag is exactly 1.
 */
#include "game/maze/food.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(food, [](auto&) {});

void food::awake() {
    if (nm::Prefs::get_int(keys::food) != 1) {
        object().set_active(false);
    }
}
