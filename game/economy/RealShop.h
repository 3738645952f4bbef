#pragma once
// The store screen's ways out: back to the main menu, or to a screen by index.

#include "engine/core/component.h"

namespace nm {
class Object;
}

class RealShop : public nm::Behaviour {
public:
    nm::Object* load = nullptr;

    void loadS();
    void openScene(int id);
};
