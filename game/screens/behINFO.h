#pragma once
// The information screen's ways back: to the main menu, and to the records screen.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class behINFO : public nm::Behaviour {
public:
    nm::Ref<nm::Object> load;

    void HOME();
    // Opens the records screen whatever index the button passes.
    void openScene(int id);
    void loadS();
};
