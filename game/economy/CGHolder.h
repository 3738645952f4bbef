#pragma once
// A data asset of curves and colour gradients made in the editor; nothing in the game reads it.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

class CGHolder : public nm::Behaviour {
public:
    // Each curve is a list of (time, value) keys.
    std::vector<std::vector<nm::Vec2>> curves;
    // Each gradient is a list of colour keys (r, g, b, a) spread evenly over 0..1.
    std::vector<std::vector<nm::Vec4>> gradients;

    // The asset's name, then "; id: " and its run-time instance identifier.
    std::string TOSTRING() const;
    void Save();
};
