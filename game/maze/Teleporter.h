#pragma once
// A trigger volume that moves what enters it to a fixed point, stopping a body's motion. What
// moves is the whole body the collider belongs to, never one part of it (a shot's trail).

#include "engine/core/component.h"

namespace nm {
class Object;
}

class Teleporter : public nm::Behaviour {
public:
    nm::Ref<nm::Object> point; // the destination; only its position counts
    // Moves the player alone. The maze's teleporters stand where spiders chase: a spider carried
    // to a home's door would wait there for the player.
    bool playerOnly = false;

private:
    void on_trigger_enter(nm::Collider& other) override;
};
