#pragma once
// The look state of the first-person body: turns the body left and right and tilts its camera
// up and down by `lookAxis`, which another script writes every frame (a drag in pixels).

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace nm {
class Transform;
}

class MouseLook {
public:
    float XSensitivity = 2.0f; // degrees of yaw per pixel
    float YSensitivity = 2.0f; // degrees of pitch per pixel
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;
    bool lockCursor = true;
    // This frame's look input in pixels, y up: x turns the body, y tilts the camera.
    nm::Vec2 lookAxis{0.0f};

    void Init(nm::Transform& character, nm::Transform& camera);
    void LookRotation(nm::Transform& character, nm::Transform& camera);
    void UpdateCursorLock();
    nm::Quat ClampRotationAroundXAxis(nm::Quat q) const;
    bool cursor_is_locked() const { return m_cursorIsLocked; }

private:
    void InternalLockUpdate();

    nm::Quat m_CharacterTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
    nm::Quat m_CameraTargetRot{1.0f, 0.0f, 0.0f, 0.0f};
    // What the last look step set, so that a turn made by another script is kept.
    nm::Quat characterSet_{1.0f, 0.0f, 0.0f, 0.0f};
    nm::Quat cameraSet_{1.0f, 0.0f, 0.0f, 0.0f};
    // The cursor starts free on desktop so that the interface can be clicked.
    bool m_cursorIsLocked = false;
};

// Scene files give the look settings as an object of the same field names.
template <> struct nm::FieldReader<MouseLook> {
    static MouseLook read(const nlohmann::json& j, FieldContext& ctx);
};
