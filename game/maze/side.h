#pragma once
// Where something is as the player faces, on the ground's plane: what a hit's flash and a
// caption say.

#include "engine/core/transform.h"

#include <string_view>

enum class Side { Ahead, Behind, Left, Right };

// Within 45 degrees of the view ahead or behind, else left or right; a point on the viewer
// is ahead.
Side side_of(const nm::Transform& viewer, nm::Vec3 at);
// "ahead", "behind", "left", "right": the word events name a side by.
std::string_view side_name(Side side);
