/*
 * Keeps a taken flag keyed by the coin's object name, read on awake and set on touch, so coins
 * sharing a name share one flag.
 */
#include "game/maze/coinsOnTrig.h"

#include "game/maze/taken_flag.h"

NM_REGISTER(coinsOnTrig, [](auto&) {});

void coinsOnTrig::awake() {
    taken_flag::hide_if_taken(object(), keys::coin_taken(object().name()));
}

void coinsOnTrig::on_trigger_enter(nm::Collider& other) {
    if (other.object().compare_tag(tags::Player) || other.object().compare_tag(tags::blaster)) {
        taken_flag::mark(keys::coin_taken(object().name()));
    }
}
