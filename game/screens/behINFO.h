#pragma once
// The information screen: its hints, an opening ad, and its ways back to the main menu and to
// the records screen.

#include "engine/core/component.h"

#include <string>

namespace nm {
class Object;
}
class AdmobController;

class behINFO : public nm::Behaviour {
public:
    nm::Object* toMute = nullptr;
    nm::Object* load = nullptr;
    // Empty in a scene: the product settings' video-ad game identifier.
    std::string gameId;
    AdmobController* admob = nullptr;

    void HOME();
    // Opens the records screen whatever index the button passes.
    void openScene(int id);
    void loadS();

private:
    void start() override;
};
