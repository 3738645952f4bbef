/*
 * On start it sets up video ads, shows the opening ad and silences one object if sound is off.
 * HOME leaves by way of SceneChange, which is given loadS as the handler that loads the main menu,
 * while openScene hands over the records scene directly.
 */
#include "game/screens/behINFO.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/screens/Mute.h"
#include "game/screens/screen_actions.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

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
    ad_calls::initialise_video_ads(gameId);
    ad_calls::show_opening_ad(admob);
    Mute::silence(toMute);
}

void behINFO::HOME() {
    SceneChange::leave(*this, load, &behINFO::loadS, SceneChange::kWait);
}

void behINFO::openScene(int /*id*/) {
    SceneChange::leave_now(*this, load, scenes::Records);
}

void behINFO::loadS() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}
