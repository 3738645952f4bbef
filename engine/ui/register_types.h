#pragma once

namespace nm {

class Registry;

// Registers the interface elements with the scene loader; the host calls it once at start-up.
void register_ui_types(Registry& registry);

} // namespace nm
