#pragma once
// The player's health in the maze: restored when the maze starts, drained every physics step,
// shown on the health bar, warned about when low; below 5 the run ends and the main menu
// follows.

#include "engine/core/component.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class health : public nm::Behaviour {
public:
    // Player health, restored when the maze starts. It survives scene loads. Read it freely;
    // change it only through damage() and heal().
    static inline float health1 = 0.0f;

    static constexpr float kFull = 100.0f;
    static constexpr float kDrainPerStep = 0.001f;
    static constexpr float kLow = 15.0f;
    static constexpr float kDeath = 5.0f;
    static constexpr float kDeathDelay = 3.0f;
    // "Value1": the saved "Health" is to be resumed with, the player died, or a run is to start.
    static constexpr int kSaved = 100;
    static constexpr int kDied = 1;
    static constexpr int kNewRun = 0;

    // Stores the health for the next start ("Value1" and "Health"); once a death has begun or
    // the run has ended it stores nothing, so that their reset stands.
    static void store();
    // The last room was reached: the next run starts at full health.
    static void finish_run();
    // Every change of the health from outside this class goes through these two: a hit, a drain
    // for running or the forward key, a pickup's healing. Neither is capped.
    static void damage(float amount);
    // A blow from something at `from`: the damage, and the hit shown and felt from its side.
    static void damage(float amount, nm::Vec3 from);
    static void heal(float amount);

    nm::Ref<nm::Slider> slider1;
    nm::Ref<nm::Text> txt;
    nm::Ref<nm::Text> alert;
    // What steps back while the death notice shows, so that it is the one message on screen
    // and no button under it takes a tap: the controls, the warnings and the other notices.
    std::vector<nm::Ref<nm::Object>> hideOnDeath;
    // Left empty in a scene, it comes from the product settings.
    std::string gameId;

    void save();
    void die();

private:
    void awake() override;
    void fixed_update() override;
    void update() override;

    // Health fell below 5 in this maze visit.
    static inline bool dying = false;
    // The last room was reached in this maze visit.
    static inline bool finished = false;
};
