#pragma once
// What the player feels when something happens to them in the maze: a hit glows red at the
// screen's edge from its side and sounds; a zombie's touch is a scare (a sting and a short
// shake of the view, nothing more); a shot that kills shows a hit mark. Hits, a death and a kill
// also vibrate, unless the player turned vibration off ("Vibration" = 2). One sits on the
// maze's screen; the events reach it through the static calls.

#include "engine/core/component.h"
#include "game/maze/HurtFlash.h"

class Feedback : public nm::Behaviour {
public:
    static constexpr int kVibrationOff = 2;

    nm::Ref<HurtFlash> flash;
    nm::Ref<nm::Object> hitMark;
    // Sides are as `player` faces; a scare shakes the picture of `view`'s camera.
    nm::Ref<nm::Object> player;
    nm::Ref<nm::Object> view;
    float hitMarkSeconds = 0.35f;
    float shakeSeconds = 0.35f;
    float shakeDegrees = 2.5f;

    // The player was hurt by something at `from`.
    static void hurt(nm::Vec3 from);
    static void scare();
    static void kill();
    static void death();
    static bool vibration_on();

    void hideHitMark();

private:
    void awake() override;
    void on_destroy() override;
    void late_update() override;

    void play(const char* clip);

    static inline Feedback* current_ = nullptr;
    float shake_left_ = 0.0f;
};
