#pragma once
// The maze's sun: it turns a little every frame of play, and its tracked angle is saved every
// five seconds so that a continued run starts with the sun where it was. Its button opens and
// closes the information panel after refreshing the scene's texts.

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace nm {
class Object;
}

class light : public nm::Behaviour {
public:
    static constexpr float kTurnPerFrame = 0.033f; // degrees the sun turns
    static constexpr float kTrackPerFrame = 0.03f; // degrees the saved angle grows
    static constexpr float kFreshAngle = 60.0f;
    static constexpr float kFreshTracked = 90.0f;
    static constexpr float kSaveEvery = 5.0f; // seconds of game time

    nm::Ref<nm::Object> infoPanel;
    // The scene's text table refresh ("languageManagement.UpdateLng"); unset refreshes nothing.
    nm::HandlerBinding language;
    float currDeg = 0.0f;

    void setAct();

private:
    void start() override;
    void update() override;
    nm::Routine save_angle();
};
