#pragma once
// A control that the home scene does not use: it hides itself there, every frame.

#include "engine/core/component.h"

class buttonDestroy : public nm::Behaviour {
private:
    void update() override;
};
