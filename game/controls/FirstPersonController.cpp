/*
 * Walks a first-person body from the input axes, with jumps, footsteps, camera bob and pushes on
 * rigid bodies. The per-frame update turns the view, latches the jump press and notices landings,
 * while fixed_update turns input into a velocity, moves the character controller, then advances
 * steps and bob from the result. The two share m_Jump, m_Jumping and m_MoveDir, so a change to one
 * must respect the other. awake has to run first, because it finds the components both rely on.
 */
#include "game/controls/FirstPersonController.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/controls/mobv.h"
#include "game/state/names.h"

#include <random>
#include <utility>

NM_REGISTER(FirstPersonController, [](auto& t) {
    t.field("m_IsWalking", &FirstPersonController::m_IsWalking);
    t.field("m_WalkSpeed", &FirstPersonController::m_WalkSpeed);
    t.field("m_RunSpeed", &FirstPersonController::m_RunSpeed);
    t.field("m_RunstepLenghten", &FirstPersonController::m_RunstepLenghten);
    t.field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed);
    t.field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce);
    t.field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier);
    t.field("m_MouseLook", &FirstPersonController::m_MouseLook);
    t.field("m_UseHeadBob", &FirstPersonController::m_UseHeadBob);
    t.field("m_HeadBob", &FirstPersonController::m_HeadBob);
    t.field("m_JumpBob", &FirstPersonController::m_JumpBob);
    t.field("m_StepInterval", &FirstPersonController::m_StepInterval);
    t.field("m_FootstepSounds", &FirstPersonController::m_FootstepSounds);
    t.field("m_JumpSound", &FirstPersonController::m_JumpSound);
    t.field("m_LandSound", &FirstPersonController::m_LandSound);
    t.field("m_Camera", &FirstPersonController::m_Camera);
    t.field("m_InvertVertical", &FirstPersonController::m_InvertVertical);
});

namespace {

std::mt19937& footstep_random() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

// The camera's rest position is taken here, before any bob has moved it. Without a character
// controller the view still turns, but nothing walks.
void FirstPersonController::awake() {
    m_CharacterController = object().get_component<nm::CharacterController>();
    if (m_CharacterController != nullptr) {
        m_CharacterController->set_enabled(true);
    }
    if (m_Camera != nullptr) {
        m_OriginalCameraPosition = m_Camera->transform().local_position();
        m_HeadBob.Setup(m_Camera->transform(), m_StepInterval);
        m_MouseLook.Init(transform(), m_Camera->transform());
    }
    m_StepCycle = 0.0f;
    m_NextStep = 0.0f;
    m_Jumping = false;
    m_AudioSource = object().get_component<nm::AudioSource>();
}

void FirstPersonController::update() {
    if (m_Camera != nullptr) {
        m_MouseLook.LookRotation(transform(), m_Camera->transform());
    }
    if (m_CharacterController == nullptr) {
        return;
    }
    // A press is latched until a physics step takes it.
    if (!m_Jump) {
        // Only a grounded physics step clears the latch, so a press made in mid-air is held and
        // jumps on landing.
        m_Jump = nm::Input::get_button_down("Jump");
    }
    const bool grounded = m_CharacterController->is_grounded();
    if (!m_PreviouslyGrounded && grounded) {
        start_routine(m_JumpBob.DoBobCycle());
        play(m_LandSound);
        m_NextStep = m_StepCycle + 0.5f;
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
    }
    // Walked off an edge: the fall starts from rest.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) {
        m_MoveDir.y = 0.0f;
    }
    // Must stay after both tests above, which compare this frame's contact with the last one's.
    m_PreviouslyGrounded = grounded;
}

void FirstPersonController::fixed_update() {
    if (m_CharacterController == nullptr) {
        return;
    }
    float speed = GetInput();
    nm::Transform& t = transform();
    nm::Vec3 desired = t.forward() * m_Input.y + t.right() * m_Input.x;

    // Along the ground under the feet, so that slopes are walked at full speed.
    nm::RaycastHit hit;
    const float half_height = m_CharacterController->height / 2.0f;
    // The cast starts inside the body's own capsule, which it passes through.
    if (nm::Physics::sphere_cast(t.position() + m_CharacterController->center,
                                 m_CharacterController->radius, -nm::kUp, hit, half_height,
                                 m_CharacterController)) {
        // Removes the part of the direction that points into or out of the ground. Forward (0, 0,
        // 1) on a slope with normal (0, 0.8, -0.6) becomes (0, 0.48, 0.64), then (0, 0.6, 0.8)
        // once normalised, so at speed 5 the horizontal part is 4.
        desired = desired - hit.normal * glm::dot(desired, hit.normal);
    }
    // Normalising a zero vector would divide by zero. Any longer input becomes a unit direction,
    // so a half-tilted axis still walks at full speed.
    if (glm::dot(desired, desired) > 1e-12f) {
        desired = glm::normalize(desired);
    } else {
        desired = nm::Vec3(0.0f);
    }

    if (mobv::runable) {
        // The doubled speed also reaches the step cycle and head bob below, so steps come sooner
        // too.
        speed *= 2.0f;
    }
    m_MoveDir.x = desired.x * speed;
    m_MoveDir.z = desired.z * speed;

    if (m_CharacterController->is_grounded()) {
        // A constant downward push keeps the body in contact with the ground; a jump overwrites it
        // in the same step.
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            play(m_JumpSound);
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        m_MoveDir += nm::Physics::gravity() * m_GravityMultiplier * nm::Time::delta_time();
    }
    // m_MoveDir is a velocity, so it is scaled by the step's time to give a distance.
    m_CollisionFlags = m_CharacterController->move(m_MoveDir * nm::Time::delta_time());

    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
    m_MouseLook.UpdateCursorLock();
}

float FirstPersonController::GetInput() {
    const float h = nm::Input::get_axis("Horizontal");
    float v = nm::Input::get_axis("Vertical");
    if (m_InvertVertical) {
        v = -v;
    }
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    // m_Input.y drives forward and m_Input.x right. With h = 1 and v = 0, Home gives (0, 1),
    // forward, while other scenes give (1, 0), right.
    if (object().scene().index() == scenes::Home) {
        m_Input = nm::Vec2(v, h);
    } else {
        m_Input = nm::Vec2(h, -v);
    }
    if (glm::dot(m_Input, m_Input) > 1.0f) {
        m_Input = glm::normalize(m_Input);
    }
    return speed;
}

// Distance is counted in speed units: moving at 5 with speed 5 while walking adds 10 a second, so
// an interval of 5 gives a step every half second.
void FirstPersonController::ProgressStepCycle(float speed) {
    const float moved = glm::length(m_CharacterController->velocity());
    if (moved > 0.0f && m_Input != nm::Vec2(0.0f)) {
        const float k = m_IsWalking ? 1.0f : m_RunstepLenghten;
        m_StepCycle += (moved + speed * k) * nm::Time::delta_time();
    }
    if (!(m_StepCycle > m_NextStep)) {
        return;
    }
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
    // With fewer than two clips the range from 1 to size - 1 would be invalid.
    if (!m_CharacterController->is_grounded() || m_FootstepSounds.size() < 2) {
        return;
    }
    // Index 0 holds the clip played last, which is never picked again straight away.
    std::uniform_int_distribution<std::size_t> pick(1, m_FootstepSounds.size() - 1);
    const std::size_t n = pick(footstep_random());
    if (m_AudioSource != nullptr) {
        m_AudioSource->clip = m_FootstepSounds[n];
        m_AudioSource->play_one_shot(m_FootstepSounds[n]);
    }
    // Picking n = 2 from A, B, C, D leaves C, B, A, D.
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    if (!m_UseHeadBob || m_Camera == nullptr) {
        return;
    }
    nm::Transform& camera = m_Camera->transform();
    nm::Vec3 position;
    const float moved = glm::length(m_CharacterController->velocity());
    if (moved > 0.0f && m_CharacterController->is_grounded()) {
        const float k = m_IsWalking ? 1.0f : m_RunstepLenghten;
        camera.set_local_position(m_HeadBob.DoHeadBob(moved + speed * k, nm::Time::delta_time()));
        position = camera.local_position();
        position.y -= m_JumpBob.Offset();
    } else {
        position = camera.local_position();
        // Starts from the rest height, not the current one, so the jump offset cannot build up
        // over steps.
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    camera.set_local_position(position);
}

void FirstPersonController::on_controller_collider_hit(nm::ControllerColliderHit& hit) {
    // Standing on a body and touching nothing else is no push.
    if (m_CollisionFlags == nm::CollisionFlags::Below) {
        return;
    }
    nm::Rigidbody* body = hit.rigidbody;
    if (body == nullptr || body->isKinematic) {
        return;
    }
    body->add_force_at_position(m_CharacterController->velocity() * 0.1f, hit.point);
}

// A missing source or an empty clip name is silence, so callers need no check.
void FirstPersonController::play(const std::string& clip) {
    if (m_AudioSource != nullptr && !clip.empty()) {
        m_AudioSource->clip = clip;
        m_AudioSource->play();
    }
}
