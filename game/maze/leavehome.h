#pragma once
// The home scene's leave button, and the hint that only a first visit shows.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class leavehome : public nm::Behaviour {
public:
    nm::Ref<nm::Object> txt;
    nm::Ref<nm::Object> loadCnt;

    void leave();
    void load();

private:
    void start() override;
};
