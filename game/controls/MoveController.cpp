/*
 * Reads the stored layout once at the start and scales the controls of the other layout to zero.
 */
#include "game/controls/MoveController.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(MoveController, [](auto& t) {
    t.field("right", &MoveController::right);
    t.field("left", &MoveController::left);
    t.field("slider", &MoveController::slider);
});

namespace {

// The object stays active at zero scale; a reference left empty is skipped.
void shrink(nm::Object* o) {
    if (o != nullptr) {
        o->transform().set_local_scale(nm::Vec3(0.0f));
    }
}

} // namespace

void MoveController::start() {
    if (nm::Prefs::get_int(keys::MoveType) != 0) {
        shrink(right);
        shrink(left);
    } else {
        shrink(slider);
    }
}
