#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers the shop, store and advertising scripts with the scene loader.
void register_economy_types(nm::Registry& registry);
