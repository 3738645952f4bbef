#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers the screens' scripts with the scene loader.
void register_screens_types(nm::Registry& registry);
