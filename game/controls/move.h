#pragma once
// Pushes a loose body over the ground with a strong force from the stick axes, along the
// world axes and against the stick's sense.

#include "engine/core/component.h"

namespace nm {
class Rigidbody;
}

class move : public nm::Behaviour {
public:
    nm::Rigidbody* rb = nullptr; // the own object's body, taken at start
    int speed = 3600;            // force per unit of stick

private:
    void start() override;
    void fixed_update() override;
};
