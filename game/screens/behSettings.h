#pragma once
// The settings screen: the sound switch (an odd press count is sound on), the social-media
// link, clearing the progress behind a yes/no question, and the way back to the main menu.

#include "engine/core/component.h"

#include <string>

namespace nm {
class Object;
}
class AdmobController;

class behSettings : public nm::Behaviour {
public:
    // Sound toggle count: odd = sound on, even = off. The stored form is "cntMove".
    int vForMute = 1;
    nm::Ref<nm::Object> b1; // shown while sound is on
    nm::Ref<nm::Object> b2; // shown while sound is off
    nm::Ref<nm::Object> toMute;
    nm::Ref<nm::Object> load;
    // Empty in a scene: the product settings' video-ad game identifier.
    std::string gameId;
    nm::Ref<AdmobController> admob;
    nm::Ref<nm::Object> yes;
    nm::Ref<nm::Object> no;

    void mute();
    void unMute();
    void Like();
    void HOME();
    void sureQ();
    void noQ();
    void clearProgress();
    void loadS();

private:
    void start() override;
    void update() override;
};
