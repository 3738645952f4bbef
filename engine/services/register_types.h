#pragma once

namespace nm {

class Registry;

// Registers the purchase button with the scene loader; the host calls it once at start-up.
void register_services_types(Registry& registry);

} // namespace nm
