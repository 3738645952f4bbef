#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers the maze run's scripts with the scene loader.
void register_maze_types(nm::Registry& registry);
