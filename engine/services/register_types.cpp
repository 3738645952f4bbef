/*
 * Adds IapButton to the given registry, unless first_time turns this group's key down.
 */
#include "engine/services/register_types.h"

#include "engine/core/registry.h"

namespace nm {

void register_services_types(Registry& registry) {
    if (!registry.first_time("engine/services")) {
        return;
    }
    NM_ADD_TYPE(registry, IapButton);
}

} // namespace nm
