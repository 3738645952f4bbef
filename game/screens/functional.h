#pragma once
// The main menu: the language choice, the record, the rate prompt's turn, the banner and the
// ad-free button, a rewarded video for coins, and the ways out of it to the maze and the other
// screens, the home page and quitting (also on the phone's back key).

#include "engine/core/component.h"
#include "engine/services/video_ads.h"
#include "engine/ui/text.h"

#include <string>

namespace nm {
class Object;
}
class AdmobController;

class functional : public nm::Behaviour {
public:
    // Main-menu visits in this process. It survives scene loads.
    static inline int first = 0;

    // Shown only after the player has left a home once ("Settings" = 1).
    nm::Ref<nm::Object> settingsButton;
    nm::Ref<nm::Object> settingsText;
    nm::Ref<nm::Object> toMute;
    // The loading object, shown before every scene change.
    nm::Ref<nm::Object> load;
    // The language button's caption.
    nm::Ref<nm::Text> language;
    int lngNumber = 0;
    // Empty in a scene: the product settings' video-ad game identifier.
    std::string gameId;
    nm::Ref<nm::Object> likePanel;
    nm::Ref<AdmobController> admob;
    nm::Ref<nm::Object> noadsBtn;

    void Play();
    void Info();
    void Settings();
    void Shopping();
    void raiting();
    void openCurrencyScene(int id);
    void changeLng();
    void Inst();
    void Leave();
    void addMoney();
    void load1();
    void load4();
    void load5();
    void load6();
    void load7();

    // How the game ends everywhere: the quit callbacks run and the store is flushed.
    static void quit_game();

private:
    void awake() override;
    void start() override;
    void update() override;
    void leave_after(void (functional::*load)());
    void show_record();
    static void AdCallbackHandler(nm::ShowResult result);
};
