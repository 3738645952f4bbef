#pragma once
// A marker behaviour with no effect; kept so that scene content naming it still loads.

#include "engine/core/component.h"

class insidebehavior : public nm::Behaviour {};
