/*
 * Converts between quaternions and Euler angles, and steps or blends vectors, rotations and
 * numbers. Inputs with no usable direction are caught by small length thresholds before a
 * division, and cosines are clamped before asin or acos, because rounding just past 1 would give
 * NaN. The stepping functions return the target itself once it is within reach, so repeated calls
 * land on it exactly.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace nm {

namespace {

float wrap_degrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) {
        w += 360.0f;
    }
    // fmod of a tiny negative value can round up to exactly 360.
    return w >= 360.0f ? 0.0f : w;
}

} // namespace

Quat quat_from_xyzw(float x, float y, float z, float w) {
    const float len2 = x * x + y * y + z * z + w * w;
    // Written as a negated test so that a NaN length also falls through to identity.
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) {
        return Quat{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const float inv = 1.0f / std::sqrt(len2);
    return Quat{w * inv, x * inv, y * inv, z * inv};
}

Quat euler_to_quat(Vec3 degrees) {
    const Quat qx = glm::angleAxis(glm::radians(degrees.x), kRight);
    const Quat qy = glm::angleAxis(glm::radians(degrees.y), kUp);
    const Quat qz = glm::angleAxis(glm::radians(degrees.z), kForward);
    return qy * qx * qz;
}

// Pitch comes from asin, so it lies within 90 degrees of level before wrapping: -30 returns as
// 330, and (120, 0, 0) returns as (60, 180, 180), the same rotation in other numbers.
Vec3 quat_to_euler(Quat q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Within about 0.26 degrees of straight up or down, cos(x) is too small for the atan2 pairs
    // below to be reliable. There yaw and roll turn about the same line, so (90, 30, 10) comes
    // back as (90, 20, 0).
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)),
            wrap_degrees(glm::degrees(z))};
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters for a negative max_delta, which would otherwise reach 0 / 0 below.
    if (dist <= max_delta || dist == 0.0f) {
        return target;
    }
    return current + d / dist * max_delta;
}

float move_towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta) {
        return target;
    }
    return current + (target > current ? max_delta : -max_delta);
}

Vec3 rotate_towards(Vec3 current, Vec3 target, float max_radians, float max_length_delta) {
    const float len_a = glm::length(current);
    const float len_b = glm::length(target);
    // A vector this short has no direction to turn, so it moves in a straight line instead.
    if (len_a < 1e-6f || len_b < 1e-6f) {
        return move_towards(current, target, max_length_delta);
    }
    const Vec3 a = current / len_a;
    const Vec3 b = target / len_b;
    const float dot = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float between = std::acos(dot);
    const float new_len = move_towards(len_a, len_b, max_length_delta);
    // The direction has arrived, but the length may still be on its way, hence new_len and not
    // target.
    if (between <= max_radians) {
        return b * new_len;
    }
    Vec3 axis = glm::cross(a, b);
    // The cross product of opposite vectors vanishes and can't be normalized.
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = glm::cross(a, std::abs(a.y) < 0.9f ? kUp : kRight);
    }
    const Quat turn = glm::angleAxis(max_radians, glm::normalize(axis));
    return glm::normalize(turn * a) * new_len;
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    const float total = angle(from, to);
    if (total <= max_degrees || total == 0.0f) {
        return to;
    }
    // Rotations 90 degrees apart with a limit of 30 give t = 1/3, which slerp turns into a 30
    // degree step.
    return slerp(from, to, max_degrees / total);
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) {
        return Quat{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const Vec3 f = forward / len;
    // up x forward gives right in this left-handed frame. The forward direction is kept exactly,
    // and the up vector is recomputed below to be square to it. Swapping the operands would mirror
    // the matrix, which quat_cast can't express as a rotation.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: pick a stable right vector.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, clamp01(t));
}

// From the relative rotation's sine and cosine: the arc cosine of a dot product near 1 cannot
// tell any angle below about 0.04 degrees from zero, and one rounding step decides which.
float angle(Quat a, Quat b) {
    const Quat r = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    // q and -q are the same rotation. Dropping the sign of w picks the shorter way round, so the
    // result stays within 0 to 180.
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3{r.x, r.y, r.z}), std::abs(r.w)));
}

float angle(Vec3 a, Vec3 b) {
    const float denom = glm::length(a) * glm::length(b);
    if (denom < 1e-12f) {
        return 0.0f;
    }
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

float lerp(float a, float b, float t) {
    // t is clamped, so this never runs past b: lerp(2, 4, 1.5) is 4.
    return a + (b - a) * clamp01(t);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace nm
