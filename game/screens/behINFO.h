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
    nm::Ref<nm::Object> toMute;
    nm::Ref<nm::Object> load;
    // Empty in a scene: the product settings' video-ad game identifier.
    std::string gameId;
    nm::Ref<AdmobController> admob;

    void HOME();
    // Opens the records screen whatever index the button passes.
    void openScene(int id);
    void loadS();

private:
    void start() override;
};
