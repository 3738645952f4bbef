#pragma once

namespace nm {
class Registry;
} // namespace nm

// Registers the shared static values that QA scripts read by name ("walls.day").
void register_state_types(nm::Registry& registry);
