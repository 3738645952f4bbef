#pragma once
// A placeholder that older scenes still attach to their movement buttons; it does nothing.

#include "engine/core/component.h"

class moveMM : public nm::Behaviour {};
