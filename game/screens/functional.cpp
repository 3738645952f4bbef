#include "game/screens/functional.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/services/screen.h"
#include "game/state/names.h"

namespace {
// Every menu exit waits this long with the loading object up.
constexpr float kLeaveDelay = 2.0f;
} // namespace

NM_REGISTER(functional, [](auto& t) {
    t.field("load", &functional::load);
    t.handler("Play", &functional::Play);
    t.handler("Info", &functional::Info);
    t.handler("Settings", &functional::Settings);
    t.handler("Shopping", &functional::Shopping);
    t.handler("raiting", &functional::raiting);
    t.scene_handler("openCurrencyScene", &functional::openCurrencyScene);
    t.handler("Leave", &functional::Leave);
    t.handler("load1", &functional::load1);
    t.handler("load4", &functional::load4);
    t.handler("load5", &functional::load5);
    t.handler("load6", &functional::load6);
    t.handler("load7", &functional::load7);
});

void functional::start() {
    nm::Screen::set_orientation(nm::Orientation::LandscapeLeft);
}

// The phone's back key quits from the menu, also while the loading object is up.
void functional::update() {
    if (nm::Input::get_key_down(nm::Key::Escape)) {
        Leave();
    }
}

void functional::leave_after(const char* handler) {
    if (load != nullptr) {
        load->set_active(true);
    }
    invoke(handler, kLeaveDelay);
}

void functional::Play() {
    leave_after("load1");
}
void functional::Info() {
    leave_after("load4");
}
void functional::Settings() {
    leave_after("load5");
}
void functional::Shopping() {
    leave_after("load6");
}
void functional::raiting() {
    leave_after("load7");
}

void functional::openCurrencyScene(int id) {
    // A button with an index the game does not have leaves the screen as it is.
    if (nm::SceneManager::load_scene(id) && load != nullptr) {
        load->set_active(true);
    }
}

void functional::Leave() {
    nm::Application::quit();
}

void functional::load1() {
    nm::SceneManager::load_scene(scenes::Maze);
}
void functional::load4() {
    nm::SceneManager::load_scene(scenes::Info);
}
void functional::load5() {
    nm::SceneManager::load_scene(scenes::Settings);
}
void functional::load6() {
    nm::SceneManager::load_scene(scenes::Shop);
}
void functional::load7() {
    nm::SceneManager::load_scene(scenes::Records);
}
