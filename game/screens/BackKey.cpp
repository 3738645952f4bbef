/*
 * On the frame Escape goes down, runs one of two lists of bound handlers in order.
 */
#include "game/screens/BackKey.h"

#include "engine/core/object.h"
#include "engine/input/input.h"

NM_REGISTER(BackKey, [](auto& t) {
    t.field("onBack", &BackKey::onBack)
        .field("panel", &BackKey::panel)
        .field("onBackWhilePanelOpen", &BackKey::onBackWhilePanelOpen);
});

void BackKey::update() {
    if (!nm::Input::get_key_down(nm::Key::Escape)) {
        return;
    }
    // The choice is made before the loop, so a handler that closes the panel cannot switch lists
    // midway.
    const bool open = panel != nullptr && panel->active_in_hierarchy();
    for (const nm::HandlerBinding& b : open ? onBackWhilePanelOpen : onBack) {
        b();
    }
}
