#pragma once

namespace nm {

class Registry;

// Registers colliders, bodies and the character controller with the scene loader; the host calls it
// once at start-up.
void register_physics_types(Registry& registry);

} // namespace nm
