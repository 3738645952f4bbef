#pragma once
// The game's prices and rewards as the program reads them (tests run in the source tree), read
// once per test program; a test installs them in its context with Economy::install.

#include "game/state/economy.h"

namespace nm::test {

inline const Economy& game_economy() {
    static const Economy economy = Economy::load("config/economy.json");
    return economy;
}

} // namespace nm::test
