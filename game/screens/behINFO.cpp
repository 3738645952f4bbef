#include "game/screens/behINFO.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/product_settings.h"

NM_REGISTER(behINFO, [](auto& t) {
    t.field("toMute", &behINFO::toMute)
        .field("load", &behINFO::load)
        .field("gameId", &behINFO::gameId)
        .field("admob", &behINFO::admob)
        .handler("HOME", &behINFO::HOME)
        .handler("openScene", &behINFO::openScene)
        .handler("loadS", &behINFO::loadS);
});

void behINFO::start() {
    nm::VideoAds::initialize(gameId.empty() ? ProductSettings::current().video_game_id : gameId,
                             false);
    ad_calls::show_opening_ad(admob);
    if (nm::Prefs::get_int(keys::Mute) == 1 && toMute != nullptr) {
        if (auto* source = toMute->get_component<nm::AudioSource>()) {
            source->set_enabled(false);
        }
    }
}

void behINFO::HOME() {
    if (load != nullptr) {
        load->set_active(true);
    }
    invoke("loadS", 2.0f);
}

void behINFO::openScene(int /*id*/) {
    if (load != nullptr) {
        load->set_active(true);
    }
    nm::SceneManager::load_scene(scenes::Records);
}

void behINFO::loadS() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}
