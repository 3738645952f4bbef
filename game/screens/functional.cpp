/*
 * Runs the main menu: awake settles the language index, start counts the visit and decides on the
 * record, the rate prompt and the banner, and update writes the chosen language to its caption and
 * to the store each frame. The buttons for the fixed screens go through leave_after, which hands
 * SceneChange the handler that loads the target scene; openCurrencyScene passes a scene index
 * instead and needs no handler.
 */
#include "game/screens/functional.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/services/screen.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/localization/text_tables.h"
#include "game/screens/Mute.h"
#include "game/screens/screen_actions.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/product_settings.h"
#include "game/state/scene_change.h"

namespace {
constexpr int kRatePromptVisit = 2;

} // namespace

NM_REGISTER(functional, [](auto& t) {
    t.field("settingsButton", &functional::settingsButton)
        .field("settingsText", &functional::settingsText)
        .field("toMute", &functional::toMute)
        .field("load", &functional::load)
        .field("language", &functional::language)
        .field("lngNumber", &functional::lngNumber)
        .field("gameId", &functional::gameId)
        .field("likePanel", &functional::likePanel)
        .field("admob", &functional::admob)
        .field("noadsBtn", &functional::noadsBtn)
        .handler("Play", &functional::Play)
        .handler("Info", &functional::Info)
        .handler("Settings", &functional::Settings)
        .handler("Shopping", &functional::Shopping)
        .handler("raiting", &functional::raiting)
        .scene_handler("openCurrencyScene", &functional::openCurrencyScene)
        .handler("changeLng", &functional::changeLng)
        .handler("Inst", &functional::Inst)
        .handler("Leave", &functional::Leave)
        .handler("addMoney", &functional::addMoney)
        .handler("load1", &functional::load1)
        .handler("load4", &functional::load4)
        .handler("load5", &functional::load5)
        .handler("load6", &functional::load6)
        .handler("load7", &functional::load7);
});

void functional::awake() {
    ad_calls::initialise_video_ads(gameId);
    // An unrecognised code leaves the label as the scene built it until the first frame.
    const int stored = language_index(nm::Prefs::get_string(keys::Language));
    // The index must be valid before update uses it, so an unrecognised code becomes 0, and update
    // then stores the first language's code in its place.
    lngNumber = stored < 0 ? 0 : stored;
    if (stored >= 0 && language != nullptr) {
        language->text = languages()[static_cast<std::size_t>(stored)]->label();
    }
    const bool settings = nm::Prefs::get_int(keys::Settings) == 1;
    show(settingsButton, settings);
    show(settingsText, settings);
}

void functional::start() {
    Mute::silence(toMute);
    nm::Screen::set_orientation(nm::Orientation::LandscapeLeft);
    show_record();
    // The count is static, so coming back from another scene does not restart it: visit 1 gives no
    // prompt, visit 2 shows it if asked is still 0, and visit 3 hides it again.
    ++first;
    show(likePanel, first == kRatePromptVisit && nm::Prefs::get_int(keys::asked) == 0);
    const bool ad_free = nm::Prefs::get_int(keys::noads) == 1;
    if (!ad_free && admob != nullptr) {
        admob->RequestBannerAd();
    }
    show(noadsBtn, !ad_free);
}

void functional::show_record() {
    const int record = nm::Prefs::get_int(keys::Record);
    nm::Object* number = nm::find(names::PlayerRecord2);
    nm::Object* caption = nm::find(names::RescueTime);
    nm::Object* unit = nm::find(names::days);
    // A record of 0 means there is nothing to show, so all three texts are hidden and the function
    // returns before filling them.
    for (nm::Object* o : {number, caption, unit}) {
        show(o, record != 0);
    }
    if (record == 0) {
        return;
    }
    // The menu's text table then puts the caption and the unit in the chosen language.
    auto set = [](nm::Object* o, std::string text) {
        // An object that was not found, or that has no Text, is passed over.
        if (auto* t = o != nullptr ? o->get_component<nm::Text>() : nullptr) {
            t->text = std::move(text);
        }
    };
    set(number, std::to_string(record));
    set(caption, "Rescue time: ");
    set(unit, "hours.");
}

// The phone's back key quits from the menu, but not once the menu is being left: a second
// press meant for the screen before would quit the game.
void functional::update() {
    if (nm::Input::get_key_down(nm::Key::Escape) && !SceneChange::under_way()) {
        Leave();
    }
    // Indexes without a check: awake and changeLng keep lngNumber from 0 to one less than the
    // number of languages.
    const LanguageTexts& lang = *languages()[static_cast<std::size_t>(lngNumber)];
    if (language != nullptr) {
        language->text = lang.label();
    }
    // Storing here lets changeLng merely move the index; the caption and the stored code follow at
    // the next update.
    nm::Prefs::set_string(keys::Language, lang.code);
}

void functional::changeLng() {
    // Wraps round to the first language after the last: with three languages, 2 goes to 0. The
    // list must not be empty, or the remainder would divide by zero.
    lngNumber = (lngNumber + 1) % static_cast<int>(languages().size());
}

// The member function passed in is what loads the scene, so the callers below differ only in their
// target.
void functional::leave_after(void (functional::*handler)()) {
    SceneChange::leave(*this, load, handler, SceneChange::kWait);
}

void functional::Play() {
    leave_after(&functional::load1);
}
void functional::Info() {
    leave_after(&functional::load4);
}
void functional::Settings() {
    leave_after(&functional::load5);
}
void functional::Shopping() {
    leave_after(&functional::load6);
}
void functional::raiting() {
    leave_after(&functional::load7);
}

void functional::openCurrencyScene(int id) {
    // A button with an index the game does not have leaves the screen as it is.
    SceneChange::leave_now(*this, load, id);
}

// No cover: no load follows, and a cover left up would take every press after it.
void functional::Inst() {
    open_page(ProductSettings::current().home_page);
}

void functional::Leave() {
    quit_game();
}

// Static, so that code without a menu object can end the game the same way.
void functional::quit_game() {
    nm::Application::quit();
}

// No ad-free test: an ad-free player may still watch for coins.
void functional::addMoney() {
    ad_calls::offer_rewarded_video(&functional::AdCallbackHandler);
}

// Static, so it is passed as a plain function and needs no menu object when the video's result
// arrives; the result goes straight on to the payment.
void functional::AdCallbackHandler(nm::ShowResult result) {
    ad_calls::pay_for_rewarded_video(result);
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
