#include "game/screens/behSettings.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"

NM_REGISTER(behSettings, [](auto& t) {
    t.field("load", &behSettings::load);
    t.handler("HOME", &behSettings::HOME);
    t.handler("loadS", &behSettings::loadS);
});

void behSettings::HOME() {
    if (load != nullptr) {
        load->set_active(true);
    }
    invoke("loadS", 2.0f);
}

void behSettings::loadS() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}
