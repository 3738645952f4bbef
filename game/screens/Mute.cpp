/*
 * Start hands each listed object to silence, which is static so that other screens can call it for
 * an object of their own.
 */
#include "game/screens/Mute.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(Mute, [](auto& t) { t.field("toMute", &Mute::toMute); });

void Mute::silence(nm::Object* o) {
    if (nm::Prefs::get_int(keys::Mute) != 1 || o == nullptr) {
        return;
    }
    // An object without an audio source is passed over.
    if (auto* source = o->get_component<nm::AudioSource>()) {
        source->set_enabled(false);
    }
}

void Mute::start() {
    for (nm::Object* o : toMute) {
        silence(o);
    }
}
