#pragma once
// A line or block of text on the interface.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace nm {

class Text : public Component {
public:
    std::string text;
    float fontSize = 32.0f;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace nm
