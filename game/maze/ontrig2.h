#pragma once
// The home scene's player: its door leads back to the maze, and a "homeDno" volume restarts
// the home.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class ontrig2 : public nm::Behaviour {
public:
    nm::Ref<nm::Object> loadCnt;

private:
    void on_trigger_enter(nm::Collider& other) override;
};
