#pragma once
// The loading object's animation: its two parts blink through four states, half a second
// each, from the first frame the object is shown until its scene ends.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class loadingControll : public nm::Behaviour {
public:
    nm::Ref<nm::Object> fst;
    nm::Ref<nm::Object> sec;
    int act = -1;

private:
    void start() override;
    nm::Routine load();
};
