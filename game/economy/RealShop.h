#pragma once
// The store screen's ways out: back to the main menu, or to a screen by index.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class RealShop : public nm::Behaviour {
public:
    nm::Ref<nm::Object> load;

    void loadS();
    void openScene(int id);
};
