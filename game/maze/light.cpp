/*
 * Turns the sun and tracks its angle in currDeg, which a routine stores at intervals and start()
 * reads back when the stored d is not 0.
 */
#include "game/maze/light.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

#include <cmath>

NM_REGISTER(light, [](auto& t) {
    t.field("infoPanel", &light::infoPanel)
        .field("language", &light::language)
        .field("currDeg", &light::currDeg)
        .handler("setAct", &light::setAct);
});

void light::start() {
    const int saved = nm::Prefs::get_int(keys::lastSavedDeg);
    if (nm::Prefs::get_int(keys::d) != 0) {
        transform().set_euler_angles({static_cast<float>(saved), 0.0f, 0.0f});
        currDeg = static_cast<float>(saved);
    } else {
        transform().set_euler_angles({kFreshAngle, 0.0f, 0.0f});
        // A fresh run tracks 90 while the sun is drawn at 60, so currDeg is not the drawn angle.
        currDeg = kFreshTracked;
    }
    start_routine(save_angle());
}

void light::update() {
    // Rounding turns a time scale of 0.4 into 0, which stops the sun, and 0.5 into 1.
    const float k = std::round(nm::Time::time_scale());
    transform().rotate(nm::Vec3(kTurnPerFrame * k, 0.0f, 0.0f));
    currDeg += kTrackPerFrame * k;
}

nm::Routine light::save_angle() {
    for (;;) {
        // Whole degrees are stored: 93.7 is saved as 93.
        nm::Prefs::set_int(keys::lastSavedDeg, static_cast<int>(std::trunc(currDeg)));
        co_await nm::wait_seconds(kSaveEvery);
    }
}

void light::setAct() {
    language();
    if (infoPanel != nullptr) {
        infoPanel->set_active(!infoPanel->active_self());
    }
}
