#pragma once
// The player's health in the maze: restored when the maze starts, drained every physics step,
// shown on the health bar, warned about when low; below 5 the run ends and the main menu
// follows.

#include "engine/core/component.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <string>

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
    // "Value1": the saved "Health" is to be resumed with, or the player died.
    static constexpr int kSaved = 100;
    static constexpr int kDied = 1;

    // Stores the health for the next start ("Value1" and "Health"); once a death has begun it
    // stores nothing, so that the death's reset stands.
    static void store();
    // Every change of the health from outside this class goes through these two: a hit, a drain
    // for running or the forward key, a pickup's healing. Neither is capped.
    static void damage(float amount);
    // A blow from something at `from`: the damage, and the hit shown and felt from its side.
    static void damage(float amount, nm::Vec3 from);
    static void heal(float amount);

    nm::Ref<nm::Slider> slider1;
    nm::Ref<nm::Text> txt;
    nm::Ref<nm::Text> alert;
    // Left empty in a scene, it comes from the product settings.
    std::string gameId;

    void save();
    void die();

private:
    void awake() override;
    void fixed_update() override;

    // Health fell below 5 in this maze visit.
    static inline bool dying = false;
};
