/*
 * Keeps a taken flag keyed by the object's name, set when the player enters. oneFoodIsActive
 * builds its keys the same way, so names must differ across both.
 */
#include "game/maze/oneBarelIsActive.h"

#include "game/maze/taken_flag.h"

NM_REGISTER(oneBarelIsActive, [](auto&) {});

void oneBarelIsActive::awake() {
    taken_flag::hide_if_taken(object(), keys::item_taken(object().name()));
}

void oneBarelIsActive::on_trigger_enter(nm::Collider& other) {
    if (other.object().compare_tag(tags::Player)) {
        taken_flag::mark(keys::item_taken(object().name()));
    }
}
