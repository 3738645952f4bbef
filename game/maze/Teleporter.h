#pragma once
// A trigger volume that moves whatever enters it to a fixed point, stopping a body's motion.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class Teleporter : public nm::Behaviour {
public:
    nm::Ref<nm::Object> point; // the destination; only its position counts

private:
    void on_trigger_enter(nm::Collider& other) override;
};
