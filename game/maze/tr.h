#pragma once
// A trigger script whose tag tests ("finish", "zombie") lead nowhere: it changes nothing, and
// is kept so that scene content naming it still loads.

#include "engine/core/component.h"

class tr : public nm::Behaviour {};
