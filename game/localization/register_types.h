#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers the language scripts with the scene loader.
void register_localization_types(nm::Registry& registry);
