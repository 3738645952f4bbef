#pragma once

namespace nm {

class Registry;

// Registers meshes, cameras and lights with the scene loader; the host calls it once at start-up.
void register_render_types(Registry& registry);

} // namespace nm
