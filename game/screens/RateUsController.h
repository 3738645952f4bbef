#pragma once
// The rate prompt's buttons: rate the game in the app store, ask again in a later process, or
// never ask again.

#include "engine/core/component.h"

class RateUsController : public nm::Behaviour {
public:
    void rate();
    void remindLater();
    void remindNewer();
};
