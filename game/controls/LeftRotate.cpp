#include "game/controls/LeftRotate.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

NM_REGISTER(LeftRotate, [](auto& t) { t.field("player", &LeftRotate::player); });

// On the press, so that the turn answers the finger at once.
void LeftRotate::on_pointer_down(const nm::PointerEvent& /*event*/) {
    if (player != nullptr) {
        player->transform().rotate(nm::kUp, kStep);
    }
}
