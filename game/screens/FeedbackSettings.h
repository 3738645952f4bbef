#pragma once
// The settings screen's captions and vibration buttons: captions go round "when muted", "on"
// and "off" ("Captions": 0, 1, 2), vibration between on and off ("Vibration": 0, 2). The labels
// follow the store every frame, so a reset shows at once.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class FeedbackSettings : public nm::Behaviour {
public:
    nm::Ref<nm::Text> captionsLabel;
    nm::Ref<nm::Text> vibrationLabel;

    void captions();
    void vibration();

private:
    void update() override;
};
