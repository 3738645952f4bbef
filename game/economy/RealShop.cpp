#include "game/economy/RealShop.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"

NM_REGISTER(RealShop, [](auto& t) {
    t.field("load", &RealShop::load);
    t.handler("loadS", &RealShop::loadS);
    t.scene_handler("openScene", &RealShop::openScene);
});

void RealShop::loadS() {
    openScene(scenes::MainMenu);
}

void RealShop::openScene(int id) {
    // A button with an index the game does not have leaves the screen as it is.
    if (nm::SceneManager::load_scene(id) && load != nullptr) {
        load->set_active(true);
    }
}
