#pragma once
// The gun's trigger: each tap of the fire button with rounds left spends one and launches a
// projectile from the gun's muzzle (where its flash shows) along the gun's facing, with the shot
// sound and the muzzle flash.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class Shoot : public nm::Behaviour {
public:
    static constexpr float kFlashTime = 0.1f;

    nm::Ref<nm::Object> pool;
    nm::Ref<nm::Object> fire;

    void shoot();
    void fireDes();

private:
    void awake() override;

    nm::AudioSource* source = nullptr;
};
