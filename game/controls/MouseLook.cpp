#include "game/controls/MouseLook.h"

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace {

nm::Quat turn(float degrees, nm::Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// The heading of a rotation alone: its turn about the world's up axis, with no tilt or roll.
nm::Quat heading(nm::Quat q) {
    const nm::Vec3 f = q * nm::kForward;
    const nm::Vec3 along = std::abs(f.x) + std::abs(f.z) > 1e-6f ? f : q * nm::kUp;
    return turn(glm::degrees(std::atan2(along.x, along.z)), nm::kUp);
}

} // namespace

void MouseLook::Init(nm::Transform& character, nm::Transform& camera) {
    m_CharacterTargetRot = characterSet_ = character.local_rotation();
    m_CameraTargetRot = cameraSet_ = camera.local_rotation();
}

void MouseLook::LookRotation(nm::Transform& character, nm::Transform& camera) {
    // The turn buttons, the arrow keys and spawn placement turn the body too: look on from
    // where it faces, however small the turn. The body only ever turns about the world's up
    // axis, so that a turn with a tilt in it leaves the view upright.
    if (character.local_rotation() != characterSet_) {
        m_CharacterTargetRot = heading(character.local_rotation());
    }
    if (camera.local_rotation() != cameraSet_) {
        m_CameraTargetRot = camera.local_rotation();
    }
    const float yaw = lookAxis.x * XSensitivity;
    const float pitch = lookAxis.y * YSensitivity;
    m_CharacterTargetRot = m_CharacterTargetRot * turn(yaw, nm::kUp);
    m_CameraTargetRot = m_CameraTargetRot * turn(-pitch, nm::kRight);
    if (clampVerticalRotation) {
        m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    }
    if (smooth) {
        const float t = smoothTime * nm::Time::delta_time();
        character.set_local_rotation(
            nm::slerp(character.local_rotation(), glm::normalize(m_CharacterTargetRot), t));
        camera.set_local_rotation(
            nm::slerp(camera.local_rotation(), glm::normalize(m_CameraTargetRot), t));
    } else {
        character.set_local_rotation(glm::normalize(m_CharacterTargetRot));
        camera.set_local_rotation(glm::normalize(m_CameraTargetRot));
    }
    characterSet_ = character.local_rotation();
    cameraSet_ = camera.local_rotation();
    UpdateCursorLock();
}

void MouseLook::UpdateCursorLock() {
    if (lockCursor) {
        InternalLockUpdate();
    }
}

nm::Quat MouseLook::ClampRotationAroundXAxis(nm::Quat q) const {
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    const float angle = std::clamp(2.0f * glm::degrees(std::atan(q.x)), MinimumX, MaximumX);
    q.x = std::tan(0.5f * glm::radians(angle));
    return q;
}

void MouseLook::InternalLockUpdate() {
    // The left button presses the interface, so the right one takes and frees the mouse.
    if (nm::Input::get_key_up(nm::Key::Escape)) {
        m_cursorIsLocked = false;
    } else if (nm::Input::get_mouse_button_up(1)) {
        m_cursorIsLocked = !m_cursorIsLocked;
    }
    if (nm::Input::cursor_locked() != m_cursorIsLocked) {
        nm::Input::set_cursor_locked(m_cursorIsLocked);
    }
}

MouseLook nm::FieldReader<MouseLook>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected an object of look settings");
    }
    MouseLook m;
    for (const auto& [key, value] : j.items()) {
        if (key == "XSensitivity") {
            m.XSensitivity = FieldReader<float>::read(value, ctx);
        } else if (key == "YSensitivity") {
            m.YSensitivity = FieldReader<float>::read(value, ctx);
        } else if (key == "clampVerticalRotation") {
            m.clampVerticalRotation = FieldReader<bool>::read(value, ctx);
        } else if (key == "MinimumX") {
            m.MinimumX = FieldReader<float>::read(value, ctx);
        } else if (key == "MaximumX") {
            m.MaximumX = FieldReader<float>::read(value, ctx);
        } else if (key == "smooth") {
            m.smooth = FieldReader<bool>::read(value, ctx);
        } else if (key == "smoothTime") {
            m.smoothTime = FieldReader<float>::read(value, ctx);
        } else if (key == "lockCursor") {
            m.lockCursor = FieldReader<bool>::read(value, ctx);
        } else {
            ctx.fail("unknown look setting \"" + key + "\"");
        }
    }
    return m;
}
