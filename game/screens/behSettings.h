#pragma once
// The settings screen's way back to the main menu.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class behSettings : public nm::Behaviour {
public:
    nm::Ref<nm::Object> load;

    void HOME();
    void loadS();
};
