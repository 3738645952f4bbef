#pragma once
// Rotation and vector helpers with the engine's conventions: Y up, left-handed, forward +Z,
// Euler angles in degrees applied z, then x, then y (q = qy * qx * qz).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace nm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

enum class Space { Self, World };

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Builds a rotation from raw components; zero length gives identity.
Quat quat_from_xyzw(float x, float y, float z, float w);
Quat euler_to_quat(Vec3 degrees);
// Each angle in [0, 360).
Vec3 quat_to_euler(Quat q);

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
float move_towards(float current, float target, float max_delta);
// Turns `current` towards `target` by at most `max_radians`, changing its length by at most
// `max_length_delta`.
Vec3 rotate_towards(Vec3 current, Vec3 target, float max_radians, float max_length_delta);
Quat rotate_towards(Quat from, Quat to, float max_degrees);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat look_rotation(Vec3 forward, Vec3 up = kUp);
Quat slerp(Quat a, Quat b, float t);
// Angle between two rotations, in degrees.
float angle(Quat a, Quat b);
// Angle between two vectors, in degrees.
float angle(Vec3 a, Vec3 b);
float lerp(float a, float b, float t);
float clamp01(float v);

} // namespace nm
