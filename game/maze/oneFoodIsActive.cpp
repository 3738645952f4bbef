/*
 * Reads a taken flag by object name on awake and sets it on the player's touch. Barrels use the
 * same item_taken keys, so a shared name shares the flag.
 */
#include "game/maze/oneFoodIsActive.h"

#include "game/maze/taken_flag.h"

NM_REGISTER(oneFoodIsActive, [](auto&) {});

void oneFoodIsActive::awake() {
    taken_flag::hide_if_taken(object(), keys::item_taken(object().name()));
}

void oneFoodIsActive::on_trigger_enter(nm::Collider& other) {
    if (other.object().compare_tag(tags::Player)) {
        taken_flag::mark(keys::item_taken(object().name()));
    }
}
