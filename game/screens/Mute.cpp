#include "game/screens/Mute.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(Mute, [](auto& t) { t.field("toMute", &Mute::toMute); });

void Mute::start() {
    if (nm::Prefs::get_int(keys::Mute) != 1) {
        return;
    }
    for (nm::Object* o : toMute) {
        if (auto* source = o != nullptr ? o->get_component<nm::AudioSource>() : nullptr) {
            source->set_enabled(false);
        }
    }
}
