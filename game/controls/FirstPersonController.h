#pragma once
// The first-person body: walks the character controller from the move stick with gravity,
// ground snapping and jumps, looks with MouseLook, sounds its steps, bobs the camera and
// pushes the loose bodies it walks into.

#include "engine/core/component.h"
#include "game/controls/HeadBob.h"
#include "game/controls/LandingDip.h"
#include "game/controls/MouseLook.h"

#include <string>
#include <vector>

namespace nm {
class AudioSource;
class CharacterController;
} // namespace nm

class FirstPersonController : public nm::Behaviour {
public:
    bool m_IsWalking = true;
    float m_WalkSpeed = 0.0f;
    float m_RunSpeed = 0.0f;
    float m_RunstepLenghten = 1.0f;
    float m_JumpSpeed = 0.0f;
    float m_StickToGroundForce = 0.0f;
    float m_GravityMultiplier = 1.0f;
    MouseLook m_MouseLook;
    bool m_UseHeadBob = false;
    HeadBob m_HeadBob;
    LandingDip m_JumpBob;
    float m_StepInterval = 1.0f;
    std::vector<std::string> m_FootstepSounds;
    std::string m_JumpSound;
    std::string m_LandSound;
    // The camera object (the scene's main camera, a child of the body).
    nm::Ref<nm::Object> m_Camera;
    // The maze reads "Vertical" against the body's forward; scenes whose stick pushes up for
    // "forward" set this so that up walks where the player looks.
    bool m_InvertVertical = false;

    // Movement input of the last physics step: x sideways, y forward, length at most 1.
    nm::Vec2 input() const { return m_Input; }
    float step_cycle() const { return m_StepCycle; }
    float next_step() const { return m_NextStep; }

private:
    void awake() override;
    void update() override;
    void fixed_update() override;
    void on_controller_collider_hit(nm::ControllerColliderHit& hit) override;

    float GetInput();
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();
    void UpdateCameraPosition(float speed);
    void play(const std::string& clip);

    bool m_Jump = false;
    nm::Vec2 m_Input{0.0f};
    nm::Vec3 m_MoveDir{0.0f};
    nm::CharacterController* m_CharacterController = nullptr;
    unsigned m_CollisionFlags = 0;
    bool m_PreviouslyGrounded = false;
    nm::Vec3 m_OriginalCameraPosition{0.0f};
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    bool m_Jumping = false;
    nm::AudioSource* m_AudioSource = nullptr;
};
