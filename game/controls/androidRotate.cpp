/*
 * Joins the touch drag and, under a locked cursor, the mouse axes into one look vector, scales it
 * by the sensitivity factor and hands it to the controller on the same object.
 */
#include "game/controls/androidRotate.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "game/controls/FirstPersonController.h"
#include "game/controls/fixedTouchField.h"
#include "game/screens/LookSensitivity.h"

NM_REGISTER(androidRotate, [](auto& t) {
    t.field("touchField", &androidRotate::touchField);
    t.field("mouseScale", &androidRotate::mouseScale);
});

// After the frame's updates, so that the controller turns by this frame's drag on the next.
void androidRotate::late_update() {
    auto* controller = object().get_component<FirstPersonController>();
    if (controller == nullptr) {
        return;
    }
    nm::Vec2 look = touchField != nullptr ? touchField->TouchDist : nm::Vec2(0.0f);
    if (nm::Input::cursor_locked()) {
        look +=
            nm::Vec2(nm::Input::get_axis("Mouse X"), nm::Input::get_axis("Mouse Y")) * mouseScale;
    }
    // Assigned rather than added, so a frame without input sets the look back to zero instead of
    // repeating the last drag.
    controller->m_MouseLook.lookAxis = look * LookSensitivity::factor();
}
