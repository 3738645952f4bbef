#include "game/maze/health.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/services/video_ads.h"
#include "game/maze/Feedback.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/product_settings.h"

NM_REGISTER(health, [](auto& t) {
    t.field("slider1", &health::slider1)
        .field("txt", &health::txt)
        .field("alert", &health::alert)
        .field("gameId", &health::gameId)
        .handler("save", &health::save)
        .handler("die", &health::die);
});

void health::store() {
    if (dying) {
        return;
    }
    nm::Prefs::set_int(keys::Value1, kSaved);
    nm::Prefs::set_float(keys::Health, health1);
}

void health::awake() {
    if (gameId.empty()) {
        gameId = ProductSettings::current().video_game_id;
    }
    nm::VideoAds::initialize(gameId, true);
    dying = false;
    health1 =
        nm::Prefs::get_int(keys::Value1) == kSaved ? nm::Prefs::get_float(keys::Health) : kFull;
    if (alert != nullptr) {
        alert->object().set_active(false);
    }
}

void health::fixed_update() {
    if (slider1 != nullptr) {
        slider1->value = health1;
    }
    health1 += nm::Time::time_scale() * -kDrainPerStep;
    if (health1 < kDeath) {
        if (!dying) {
            Feedback::death();
        }
        dying = true;
        if (txt != nullptr) {
            txt->object().set_active(true);
        }
        if (alert != nullptr) {
            alert->text.clear();
        }
        nm::Prefs::set_int(keys::armor20, 0);
        nm::Prefs::set_int(keys::armor40, 0);
        nm::Prefs::set_int(keys::armor60, 0);
        nm::Prefs::set_int(keys::Value1, kDied);
        // Repeats every step until the scene goes; the first call to run leaves it.
        invoke("die", kDeathDelay);
    }
    if (nm::Input::get_key(nm::Key::I)) {
        store();
    }
    if (health1 < kLow && alert != nullptr) {
        alert->object().set_active(true);
    }
}

void health::save() {
    store();
}

void health::die() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}
