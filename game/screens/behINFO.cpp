#include "game/screens/behINFO.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"

NM_REGISTER(behINFO, [](auto& t) {
    t.field("load", &behINFO::load);
    t.handler("HOME", &behINFO::HOME);
    t.handler("openScene", &behINFO::openScene);
    t.handler("loadS", &behINFO::loadS);
});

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
