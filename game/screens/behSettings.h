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
    nm::Object* b1 = nullptr; // shown while sound is on
    nm::Object* b2 = nullptr; // shown while sound is off
    nm::Object* toMute = nullptr;
    nm::Object* load = nullptr;
    // Empty in a scene: the product settings' video-ad game identifier.
    std::string gameId;
    AdmobController* admob = nullptr;
    nm::Object* yes = nullptr;
    nm::Object* no = nullptr;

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
