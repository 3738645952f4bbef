/*
 * Stores a local pose and derives world values by walking up the parents on each call, with
 * nothing cached. World setters convert into the parent's space and end in the local setters,
 * which remember the pose from before the current fixed step and raise the version. The render
 * methods repeat the same walk with poses blended between the start and end of that step.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace nm {

namespace {

const Transform* parent_of(const Object& o) {
    return o.parent() != nullptr ? &o.parent()->transform() : nullptr;
}

} // namespace

// Remembers the step the object was made in, since a pose saved during that step is only the
// initial default and must not be blended from.
Transform::Transform(Object& owner) : owner_(owner), birth_step_(owner.scene().running_step()) {}

Vec3 Transform::position() const {
    const Transform* p = parent_of(owner_);
    return p != nullptr ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world) {
    const Transform* p = parent_of(owner_);
    // Undoes the parent's whole matrix, scale included, so that position() gives the same point
    // back.
    set_local_position(p != nullptr ? p->inverse_transform_point(world) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parent_of(owner_);
    return p != nullptr ? p->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(Quat world) {
    const Transform* p = parent_of(owner_);
    world = quat_from_xyzw(world.x, world.y, world.z, world.w);
    set_local_rotation(p != nullptr ? glm::inverse(p->rotation()) * world : world);
}

void Transform::set_local_position(Vec3 p) {
    const std::uint64_t step = owner_.scene().running_step();
    // Only the first change in a step saves the old pose. If x goes 0, 1, 3 within one step, the
    // saved value stays 0 and drawing blends from 0 to 3. Outside a step the number is 0, which
    // turns blending off.
    if (step != position_step_) {
        step_from_position_ = local_position_;
        position_step_ = step;
    }
    local_position_ = p;
    touch();
}

void Transform::set_local_rotation(Quat q) {
    const std::uint64_t step = owner_.scene().running_step();
    if (step != rotation_step_) {
        step_from_rotation_ = local_rotation_;
        rotation_step_ = step;
    }
    local_rotation_ = quat_from_xyzw(q.x, q.y, q.z, q.w);
    touch();
}

void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    touch();
}

Vec3 Transform::lossy_scale() const {
    const Transform* p = parent_of(owner_);
    // Multiplies scales component by component and ignores rotation, so it is only approximate
    // under a rotated parent with uneven scale.
    return p != nullptr ? p->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
    const Quat q = euler_to_quat(euler_degrees);
    if (space == Space::Self) {
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    // A near-zero axis has no direction and normalizing it would give NaNs, so the call leaves the
    // pose and version alone.
    if (glm::length(axis) < 1e-6f) {
        return;
    }
    const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::translate(Vec3 delta, Space space) {
    // Self space turns the delta by the rotation but does not scale it, so its length stays in
    // world units.
    set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::look_at(Vec3 world_target, Vec3 up) {
    set_rotation(look_rotation(world_target - position(), up));
}

glm::mat4 Transform::local_to_world() const {
    // Scale applies first, then rotation, then translation; the parent's matrix goes on the left
    // because it acts last.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_) *
                  glm::mat4_cast(local_rotation_) * glm::scale(glm::mat4(1.0f), local_scale_);
    const Transform* p = parent_of(owner_);
    return p != nullptr ? p->local_to_world() * m : m;
}

Vec3 Transform::transform_point(Vec3 local) const {
    return {local_to_world() * Vec4(local, 1.0f)};
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    return {glm::inverse(local_to_world()) * Vec4(world, 1.0f)};
}

Vec3 Transform::render_local_position() const {
    const StepPhase& phase = owner_.scene().step_phase();
    // Blends only if the scene's current phase belongs to the step that moved this object. A move
    // from an older step is finished, and an object born in the step has no earlier pose.
    if (position_step_ == 0 || position_step_ != phase.step || position_step_ == birth_step_) {
        return local_position_;
    }
    // Going from x = 2 to x = 4 at alpha 0.25 draws x = 2.5.
    return glm::mix(step_from_position_, local_position_, phase.alpha);
}

Quat Transform::render_local_rotation() const {
    const StepPhase& phase = owner_.scene().step_phase();
    if (rotation_step_ == 0 || rotation_step_ != phase.step || rotation_step_ == birth_step_) {
        return local_rotation_;
    }
    return glm::slerp(step_from_rotation_, local_rotation_, phase.alpha);
}

glm::mat4 Transform::render_local_to_world() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), render_local_position()) *
                  glm::mat4_cast(render_local_rotation()) *
                  glm::scale(glm::mat4(1.0f), local_scale_);
    const Transform* p = parent_of(owner_);
    // Parents are blended too, so a child that did not move itself still follows its parent
    // smoothly.
    return p != nullptr ? p->render_local_to_world() * m : m;
}

Vec3 Transform::render_position() const {
    const Transform* p = parent_of(owner_);
    const Vec3 local = render_local_position();
    return p != nullptr ? Vec3(p->render_local_to_world() * Vec4(local, 1.0f)) : local;
}

Quat Transform::render_rotation() const {
    const Transform* p = parent_of(owner_);
    const Quat local = render_local_rotation();
    return p != nullptr ? p->render_rotation() * local : local;
}

void Transform::snap_render_pose() {
    // Zero reads as changed outside a step. A later write in the same step saves a new starting
    // pose and blends again, so snap after the last write.
    position_step_ = 0;
    rotation_step_ = 0;
}

std::uint64_t Transform::version() const {
    const Transform* p = parent_of(owner_);
    // Each counter only rises, so the sum shows a change anywhere up the chain: own 3 plus parent
    // 5 gives 8, and moving the parent gives 9.
    return p != nullptr ? version_ + p->version() : version_;
}

void Transform::touch() {
    ++version_;
}

} // namespace nm
