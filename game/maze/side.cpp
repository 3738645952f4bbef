/*
 * Classifies a point by its offset along the viewer's forward and right axes, leaving height out.
 */
#include "game/maze/side.h"

#include <cmath>

Side side_of(const nm::Transform& viewer, nm::Vec3 at) {
    const nm::Vec3 to = at - viewer.position();
    const nm::Vec3 forward = viewer.forward();
    const nm::Vec3 right = viewer.right();
    const float ahead = to.x * forward.x + to.z * forward.z;
    const float across = to.x * right.x + to.z * right.z;
    // A tie at exactly 45 degrees counts as ahead or behind. With ahead 3 and across -4, the
    // sideways part wins and the side is Left.
    if (std::abs(across) <= std::abs(ahead)) {
        return ahead >= 0.0f ? Side::Ahead : Side::Behind;
    }
    return across > 0.0f ? Side::Right : Side::Left;
}

std::string_view side_name(Side side) {
    switch (side) {
    case Side::Ahead:
        return "ahead";
    case Side::Behind:
        return "behind";
    case Side::Left:
        return "left";
    case Side::Right:
        return "right";
    }
    return "ahead";
}
