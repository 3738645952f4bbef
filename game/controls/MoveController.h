#pragma once
// Applies the chosen control layout to the in-run interface once, as the scene starts: the
// turn buttons for "MoveType" 0, the turn slider otherwise. What is not chosen shrinks to
// nothing, so it can be neither seen nor touched.

#include "engine/core/component.h"

class MoveController : public nm::Behaviour {
public:
    nm::Ref<nm::Object> right;
    nm::Ref<nm::Object> left;
    nm::Ref<nm::Object> slider;

private:
    void start() override;
};
