#pragma once
// Marks an enemy object as a zombie; it does nothing of its own.

#include "engine/core/component.h"

class Zombie : public nm::Behaviour {};
