#pragma once
// A spider of the deep maze: under the ground by day, up by night, and at night it runs at a
// player who has come south of the chase line. While a live spider chases close by, the
// "message" line warns the player and its steps are heard from its side.

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/maze/side.h"

#include <cstdint>
#include <string>

class spidersbehavior : public nm::Behaviour {
public:
    static constexpr float kDayWallX = 140.0f;
    static constexpr float kChaseZ = -52.0f;
    // Whether a player at this depth is chased at night.
    static constexpr bool chases_at(float z) { return z <= kChaseZ; }
    static constexpr float kStep = 0.4f; // per frame, times the time scale
    static constexpr float kTurn = 1.0f; // radians per frame
    static constexpr float kDayY = -10.0f;
    static constexpr float kNightY = 0.0f;
    // The warning shows while a chasing spider is this close: near enough that it matters,
    // far enough to turn and shoot.
    static constexpr float kWarnDistance = 30.0f;
    // While it warns, its steps are heard this often, from where it is.
    static constexpr float kStepsEvery = 1.2f;
    // How far to its side its steps are panned: the far ear still hears them, faintly.
    static constexpr float kStepsPan = 0.7f;
    // The pan of steps heard from this side of the player: left and right only.
    static float steps_pan(Side side);

    nm::Ref<nm::Object> wall;
    nm::Ref<nm::Object> player;
    nm::Ref<nm::Text> message;
    std::string mess;

private:
    void awake() override;
    void update() override;
    void on_disable() override;

    void warn(bool close);
    void sound_steps(bool close);

    float steps_in_ = 0.0f; // seconds of game time to its next steps

    // The last frame in which some spider warned; the line clears once a frame passes without.
    static inline std::uint64_t warned_frame_ = 0;
    static inline bool warning_ = false;
};
