#pragma once

namespace nm {

class Registry;

// Registers the audio source with the scene loader; the host calls it once at start-up.
void register_audio_types(Registry& registry);

} // namespace nm
