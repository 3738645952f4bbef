#pragma once
// The gun's projectile: flies straight ahead a fixed distance every frame, paused or not, kills
// the spiders it passes through, removes the barrels (tag "hell") it hits, and is gone
// after 25 seconds.

#include "engine/core/component.h"

class kill : public nm::Behaviour {
public:
    static constexpr float kLifetime = 25.0f;
    static constexpr int kSkillPerSpider = 220;

    int speed = 5; // units per frame
    nm::Ref<nm::Object> dust;
    // The trigger on a child object trails the projectile over the way it flew since the last
    // physics step: at 5 units a frame a small ball would jump over a spider between two steps.
    // It grows from nothing at the muzzle, so nothing behind the gun is hit.
    float trailLength = 11.0f;

    void destr();
    void dustOff();

private:
    void awake() override;
    void update() override;
    void on_trigger_enter(nm::Collider& other) override;
    void on_collision_enter(nm::Collision& collision) override;

    void stretch_trail();

    nm::Object* trail_ = nullptr;
    float flown_ = 0.0f;
};
