#include "game/controls/MoveTypeController.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(MoveTypeController, [](auto& t) {
    t.field("firstType", &MoveTypeController::firstType);
    t.field("secondType", &MoveTypeController::secondType);
    t.handler("changeType", &MoveTypeController::changeType);
});

void MoveTypeController::awake() {
    type = nm::Prefs::get_int(keys::MoveType);
    nm::Prefs::set_int(keys::MoveType, type);
    show(type == 1);
}

// The store holds the choice, so that clearing the progress on this screen shows the first
// layout again rather than writing the old choice back.
void MoveTypeController::update() {
    type = nm::Prefs::get_int(keys::MoveType);
    show(type != 0);
}

void MoveTypeController::changeType() {
    type = type + 1 > 1 ? 0 : type + 1;
    nm::Prefs::set_int(keys::MoveType, type);
}

void MoveTypeController::show(bool second) {
    if (firstType != nullptr) {
        firstType->set_active(!second);
    }
    if (secondType != nullptr) {
        secondType->set_active(second);
    }
}
