/*
 * The sound switch rests on one press count: mute and unMute add one and store it, and update
 * derives the two buttons and the stored Mute flag from its parity on every frame. Clearing the
 * progress is a separate path: sureQ and noQ handle the question, and clearProgress wipes the
 * whole store and writes back the few keys that must outlive it.
 */
#include "game/screens/behSettings.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/screens/screen_actions.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/product_settings.h"
#include "game/state/scene_change.h"

NM_REGISTER(behSettings, [](auto& t) {
    t.field("vForMute", &behSettings::vForMute)
        .field("b1", &behSettings::b1)
        .field("b2", &behSettings::b2)
        .field("toMute", &behSettings::toMute)
        .field("load", &behSettings::load)
        .field("gameId", &behSettings::gameId)
        .field("admob", &behSettings::admob)
        .field("yes", &behSettings::yes)
        .field("no", &behSettings::no)
        .handler("mute", &behSettings::mute)
        .handler("unMute", &behSettings::unMute)
        .handler("Like", &behSettings::Like)
        .handler("HOME", &behSettings::HOME)
        .handler("sureQ", &behSettings::sureQ)
        .handler("noQ", &behSettings::noQ)
        .handler("clearProgress", &behSettings::clearProgress)
        .handler("loadS", &behSettings::loadS);
});

void behSettings::start() {
    ad_calls::initialise_video_ads(gameId);
    ad_calls::show_opening_ad(admob);
    const int stored = nm::Prefs::get_int(keys::cntMove);
    // A missing count reads as 0 and leaves vForMute at its field value, 1 unless the scene sets
    // another; 1 is odd and so means sound on.
    if (stored > 0) {
        vForMute = stored;
    }
}

// The stored "Mute" follows the count's parity; the screen's own sound follows the stored
// value one frame later.
void behSettings::update() {
    auto* source = toMute != nullptr ? toMute->get_component<nm::AudioSource>() : nullptr;
    if (source != nullptr) {
        source->set_enabled(nm::Prefs::get_int(keys::Mute) != 1);
    }
    // A count of 1 gives sound on and Mute 0; one press makes it 2, so b2 shows and Mute becomes
    // 1; the next makes it 3 and sound is on again.
    const bool sound_on = vForMute % 2 != 0;
    show(b1, sound_on);
    show(b2, !sound_on);
    nm::Prefs::set_int(keys::Mute, sound_on ? 0 : 1);
}

void behSettings::mute() {
    ++vForMute;
    nm::Prefs::set_int(keys::cntMove, vForMute);
}

void behSettings::unMute() {
    // Both buttons take the same step, as parity alone tells on from off.
    mute();
}

void behSettings::Like() {
    open_page(ProductSettings::current().social_page);
}

void behSettings::HOME() {
    SceneChange::leave(*this, load, &behSettings::loadS, SceneChange::kWait);
}

void behSettings::loadS() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}

void behSettings::sureQ() {
    if (yes != nullptr) {
        yes->set_active(!yes->active_self());
    }
    if (no != nullptr) {
        no->set_active(!no->active_self());
    }
}

void behSettings::noQ() {
    show(yes, false);
    show(no, false);
}

// Everything goes but the skill points, the ad-free option and the granted purchases; the rate
// prompt and the intro story stay answered.
void behSettings::clearProgress() {
    if (auto* click = object().get_component<nm::AudioSource>()) {
        click->play();
    }
    // Read before delete_all, which leaves nothing to read. A key added later that must survive a
    // reset needs the same read before and write after.
    const int skill = nm::Prefs::get_int(keys::skill);
    const int noads = nm::Prefs::get_int(keys::noads);
    // The granted store purchases stay known, so a purchase reported again is not paid twice.
    const std::string tokens = nm::Prefs::get_string(keys::purchaseTokens);
    nm::Prefs::delete_all();
    if (!tokens.empty()) {
        nm::Prefs::set_string(keys::purchaseTokens, tokens);
    }
    nm::Prefs::set_int(keys::skill, skill);
    noQ();
    // The main menu shows its rate prompt only while asked is 0, and the intro plays by itself
    // only while history is 0.
    nm::Prefs::set_int(keys::asked, 1);
    nm::Prefs::set_int(keys::history, 1);
    nm::Prefs::set_int(keys::noads, noads);
}
