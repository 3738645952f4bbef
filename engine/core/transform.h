#pragma once
// An object's place in the world: local position, rotation and scale relative to its parent.

#include "engine/core/math.h"

#include <cstdint>

namespace nm {

class Object;

class Transform {
public:
    explicit Transform(Object& owner);

    Vec3 position() const;
    void set_position(Vec3 world);
    Quat rotation() const;
    void set_rotation(Quat world);
    Vec3 euler_angles() const { return quat_to_euler(rotation()); }
    void set_euler_angles(Vec3 degrees) { set_rotation(euler_to_quat(degrees)); }

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p);
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q);
    Vec3 local_euler_angles() const { return quat_to_euler(local_rotation_); }
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(euler_to_quat(degrees)); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s);
    Vec3 lossy_scale() const;

    // Self space: rotation = rotation * q; world space: q * rotation.
    void rotate(Vec3 euler_degrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void translate(Vec3 delta, Space space = Space::Self);
    void look_at(Vec3 world_target, Vec3 up = kUp);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    glm::mat4 local_to_world() const;
    Vec3 transform_point(Vec3 local) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_point(Vec3 world) const;

    // Grows whenever this transform or a parent's changes, so that colliders and renderers can
    // tell that the object was moved by script.
    std::uint64_t version() const;

    // The pose to draw. Fixed steps run at 50 Hz and frames at the display's rate, so what the
    // last fixed step moved is drawn between its pose before and after that step, at the
    // scene's step phase; anything moved outside a step is drawn where it is. Game logic reads
    // the real pose above.
    Vec3 render_position() const;
    Quat render_rotation() const;
    glm::mat4 render_local_to_world() const;
    // Drawn where it is from now on, whatever the running step did (a jump to a new place).
    void snap_render_pose();

private:
    void touch();
    Vec3 render_local_position() const;
    Quat render_local_rotation() const;

    Object& owner_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    std::uint64_t version_ = 1;
    // The local pose before the fixed step that last changed it, and that step (0: changed
    // outside a step since, so it is drawn as it is).
    Vec3 step_from_position_{0.0f};
    Quat step_from_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t position_step_ = 0;
    std::uint64_t rotation_step_ = 0;
    std::uint64_t birth_step_ = 0; // made during this step: it has no pose from before it
};

} // namespace nm
