#include "game/controls/mobv.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/services/video_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/maze/health.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

NM_REGISTER(mobv, [](auto& t) {
    t.field("y", &mobv::y);
    t.field("camera", &mobv::camera);
    t.field("gun", &mobv::gun);
    t.field("load", &mobv::load);
    t.field("gameId", &mobv::gameId);
    t.field("btnRun", &mobv::btnRun);
    t.field("admob", &mobv::admob);
    t.field("pausePanel", &mobv::pausePanel);
    t.field("startPanel", &mobv::startPanel);
    t.handler("rightrotate", &mobv::rightrotate);
    t.handler("leftrotate", &mobv::leftrotate);
    t.handler("UpX", &mobv::UpX);
    t.handler("DownX", &mobv::DownX);
    t.handler("back", &mobv::back);
    t.handler("runrun", &mobv::runrun);
    t.handler("pause", &mobv::pause);
    t.handler("playInv", &mobv::playInv);
    t.handler("m", &mobv::m);
    t.handler("settingsLoad", &mobv::settingsLoad);
    t.handler("home", &mobv::home);
    t.handler("sett", &mobv::sett);
    t.handler("startGame", &mobv::startGame);
});

namespace {

constexpr nm::Vec4 kRunTint{70.0f / 255.0f, 1.0f, 0.0f, 1.0f};
constexpr nm::Vec4 kWalkTint{1.0f};
constexpr int kPitchLimit = 45;

} // namespace

void mobv::awake() {
    runable = false;
    if (pausePanel != nullptr) {
        pausePanel->set_active(false);
    }
    nm::Time::set_time_scale(1.0f);
    ad_calls::initialise_video_ads(gameId);
    if (startPanel != nullptr) {
        startPanel->set_active(nm::Prefs::get_int(keys::firstOpen) != 1);
    }
}

void mobv::update() {
    // Each held button lets go with the finger that pressed it, wherever it is lifted, so that
    // a thumb on the stick leaves the other thumb's buttons alone; the rates stay.
    if (nm::Input::get_pointer_up(backFinger_)) {
        backM = 0;
    }
    if (nm::Input::get_pointer_up(turnFinger_)) {
        isrightrotate = isleftrotate = false;
    }
    if (nm::Input::get_pointer_up(upFinger_)) {
        isUpRotate = false;
    }
    if (nm::Input::get_pointer_up(downFinger_)) {
        isDownRotate = false;
    }
    transform().rotate(nm::kUp, y);
    if (camera != nullptr) {
        camera->transform().rotate(nm::kRight, static_cast<float>(xR));
    }
    if (isrightrotate) {
        y += 4.0f;
    } else if (isleftrotate) {
        y -= 4.0f;
    }
    if (isUpRotate) {
        if (xR >= -kPitchLimit) {
            xR -= 1;
        }
    } else if (isDownRotate) {
        if (xR <= kPitchLimit) {
            xR += 1;
        }
    }
    if (gun != nullptr && camera != nullptr) {
        gun->transform().set_rotation(camera->transform().rotation());
    }
    transform().translate(nm::Vec3(0.0f, 0.0f, -kBackSpeed) * nm::Time::delta_time() *
                          static_cast<float>(backM));
    // The run drain counts frames, so it goes on while the game is paused.
    if (runable) {
        health::damage(kRunDrain);
    }
    if (btnRun != nullptr) {
        btnRun->normalColor = runable ? kRunTint : kWalkTint;
    }
}

void mobv::on_application_pause(bool paused) {
    // Sent to the background mid-run: stop the clock; only the player resumes.
    if (paused) {
        open_pause_panel();
    }
}

void mobv::rightrotate() {
    isrightrotate = true;
    isleftrotate = false;
    // A press replaces the opposite turn, so both directions can share one finger id.
    turnFinger_ = nm::Ui::pressing_pointer();
}

void mobv::leftrotate() {
    isrightrotate = false;
    isleftrotate = true;
    turnFinger_ = nm::Ui::pressing_pointer();
}

void mobv::UpX() {
    isUpRotate = true;
    upFinger_ = nm::Ui::pressing_pointer();
}

void mobv::DownX() {
    isDownRotate = true;
    downFinger_ = nm::Ui::pressing_pointer();
}

void mobv::back() {
    backM = 1;
    backFinger_ = nm::Ui::pressing_pointer();
}

void mobv::runrun() {
    runable = !runable;
}

void mobv::pause() {
    if (SceneChange::under_way()) {
        return;
    }
    if (nm::Prefs::get_int(keys::noads) != 1) {
        const bool shown = admob != nullptr && admob->showIntersitionalAd();
        if (!shown && nm::VideoAds::is_ready("video")) {
            nm::VideoAds::show("video");
        }
    }
    open_pause_panel();
}

// Not while the maze is being left: the change's wait would stop with the clock, under a cover
// that takes the taps meant for the panel.
void mobv::open_pause_panel() {
    if (SceneChange::under_way()) {
        return;
    }
    if (pausePanel != nullptr) {
        pausePanel->set_active(true);
    }
    nm::Time::set_time_scale(0.0f);
}

// The back key's Resume: it too does nothing once the maze is being left.
void mobv::playInv() {
    if (SceneChange::under_way()) {
        return;
    }
    if (pausePanel != nullptr) {
        pausePanel->set_active(false);
    }
    nm::Time::set_time_scale(1.0f);
}

void mobv::m() {
    leave(&mobv::home);
}

void mobv::settingsLoad() {
    leave(&mobv::sett);
}

// The change sets the time scale back to 1 before its wait.
void mobv::leave(void (mobv::*handler)()) {
    if (SceneChange::under_way()) {
        return;
    }
    health::store();
    SceneChange::leave(*this, load, handler, SceneChange::kLongWait);
}

void mobv::home() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}

void mobv::sett() {
    nm::SceneManager::load_scene(scenes::Settings);
}

void mobv::startGame() {
    if (startPanel != nullptr) {
        startPanel->set_active(false);
    }
    nm::Prefs::set_int(keys::firstOpen, 1);
}
