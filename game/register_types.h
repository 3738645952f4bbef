#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers every script of the game and its shared statics; the program's host calls it once
// at start-up, after the engine's own types.
void register_game_types(nm::Registry& registry);
