#pragma once
// The game's text tables as the program reads them (tests run in the source tree), read once per
// test program; a test installs them in its context with TextTables::install.

#include "game/localization/text_tables.h"

namespace nm::test {

inline const TextTables& game_texts() {
    static const TextTables texts = TextTables::load("config/texts");
    return texts;
}

} // namespace nm::test
