/*
 * Adds AudioSource to a registry, with first_time guarding against a repeated registration.
 */
#include "engine/audio/register_types.h"

#include "engine/core/registry.h"

namespace nm {

void register_audio_types(Registry& registry) {
    if (!registry.first_time("engine/audio")) {
        return;
    }
    NM_ADD_TYPE(registry, AudioSource);
}

} // namespace nm
