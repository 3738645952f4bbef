/*
 * Spends one stored round per shot and launches a copy of the pool object from the flash position.
 * shoot() checks gun ownership and the round count in the prefs, then shows the flash and
 * schedules fireDes() to hide it. awake() calls fireDes() too, so the flash starts hidden.
 */
#include "game/maze/Shoot.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/stored_count.h"

NM_REGISTER(Shoot, [](auto& t) {
    t.field("pool", &Shoot::pool)
        .field("fire", &Shoot::fire)
        .handler("shoot", &Shoot::shoot)
        .handler("fireDes", &Shoot::fireDes);
});

void Shoot::awake() {
    source = object().get_component<nm::AudioSource>();
    fireDes();
}

void Shoot::shoot() {
    if (nm::Prefs::get_int(keys::Gun) != 1 || stored::count(keys::patron) < 1 || pool == nullptr) {
        return;
    }
    // The shot leaves where the muzzle flash shows, along the gun, which follows the view.
    const nm::Vec3 from = fire != nullptr ? fire->transform().position() : transform().position();
    nm::instantiate(*pool, from, transform().rotation());
    if (source != nullptr) {
        source->play();
    }
    if (fire != nullptr) {
        fire->set_active(true);
        invoke(&Shoot::fireDes, kFlashTime);
    }
    // With one round left this stores 0, and the next tap stops at the count check above.
    stored::add_to_count(keys::patron, -1);
}

void Shoot::fireDes() {
    if (fire != nullptr) {
        fire->set_active(false);
    }
}
