#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers the movement and control scripts with the scene loader.
void register_controls_types(nm::Registry& registry);
