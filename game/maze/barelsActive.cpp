/*
 * Switches its own object off on awake unless the stored barels flag is exactly 1.
 */
#include "game/maze/barelsActive.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(barelsActive, [](auto&) {});

void barelsActive::awake() {
    if (nm::Prefs::get_int(keys::barels) != 1) {
        object().set_active(false);
    }
}
