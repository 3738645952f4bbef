/*
 * Game events call the static methods, which reach the live component through the shared current_
 * pointer; awake sets it and on_destroy clears it. Vibration goes out before that pointer is
 * checked, so a hurt, a kill or a death is felt even with no Feedback in the scene, while the
 * sounds, the glow and the hit mark need one. For the shake, scare only fills shake_left_, and
 * late_update spends it frame by frame on the camera.
 */
#include "game/maze/Feedback.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "game/state/keys.h"

#include <algorithm>
#include <cmath>
#include <string>

NM_REGISTER(Feedback, [](auto& t) {
    t.field("flash", &Feedback::flash)
        .field("hitMark", &Feedback::hitMark)
        .field("player", &Feedback::player)
        .field("view", &Feedback::view)
        .field("hitMarkSeconds", &Feedback::hitMarkSeconds)
        .field("shakeSeconds", &Feedback::shakeSeconds)
        .field("shakeDegrees", &Feedback::shakeDegrees)
        .handler("hideHitMark", &Feedback::hideHitMark);
});

namespace {

struct Pulse {
    float strength;
    int milliseconds;
};
constexpr Pulse kHurtPulse{0.8f, 250};
constexpr Pulse kDeathPulse{1.0f, 700};
constexpr Pulse kKillPulse{0.45f, 90};

void vibrate(Pulse p) {
    if (Feedback::vibration_on()) {
        nm::Haptics::pulse(p.strength, p.milliseconds);
    }
}

} // namespace

bool Feedback::vibration_on() {
    return nm::Prefs::get_int(keys::Vibration) != kVibrationOff;
}

void Feedback::awake() {
    current_ = this;
    hideHitMark();
}

// Another instance may have taken current_ in its awake before this one goes, so the pointer is
// cleared only while it still points here.
void Feedback::on_destroy() {
    if (current_ == this) {
        current_ = nullptr;
    }
}

void Feedback::play(const char* clip) {
    if (auto* source = object().get_component<nm::AudioSource>()) {
        source->play_one_shot(clip);
    }
}

void Feedback::hurt(nm::Vec3 from) {
    vibrate(kHurtPulse);
    Feedback* f = current_;
    if (f == nullptr) {
        return;
    }
    const Side side = f->player != nullptr ? side_of(f->player->transform(), from) : Side::Ahead;
    if (f->flash != nullptr) {
        f->flash->show(side);
    }
    f->play("hurt");
}

void Feedback::scare() {
    Feedback* f = current_;
    if (f == nullptr) {
        return;
    }
    f->play("scare");
    // Told as the shake starts on a camera there is, so a scene without one counts none.
    if (f->view != nullptr && f->view->get_component<nm::Camera>() != nullptr) {
        nm::Events::record("feedback.scare");
        f->shake_left_ = f->shakeSeconds;
    }
}

void Feedback::kill() {
    vibrate(kKillPulse);
    Feedback* f = current_;
    if (f == nullptr) {
        return;
    }
    if (f->hitMark != nullptr) {
        nm::Events::record("feedback.kill");
        f->hitMark->set_active(true);
        // A second kill restarts the wait; without the cancel, the first kill's timer would hide
        // the mark early. With 0.35 s, kills at 0 and 0.2 s keep it up until 0.55 s.
        f->cancel_invoke(&Feedback::hideHitMark);
        f->invoke(&Feedback::hideHitMark, f->hitMarkSeconds);
    }
}

void Feedback::death() {
    vibrate(kDeathPulse);
}

void Feedback::hideHitMark() {
    if (hitMark != nullptr) {
        hitMark->set_active(false);
    }
}

// A quick wobble of the picture that dies away.
void Feedback::late_update() {
    auto* camera = view != nullptr ? view->get_component<nm::Camera>() : nullptr;
    if (camera == nullptr) {
        return;
    }
    shake_left_ = std::max(0.0f, shake_left_ - nm::Time::unscaled_delta_time());
    // The strength falls in a straight line: with the defaults, 0.175 s left of 0.35 gives 1.25
    // degrees. Once nothing is left this is 0, and the write below must still happen, as it is
    // what brings the picture back to rest.
    const float strength = shakeSeconds > 0.0f ? shakeDegrees * shake_left_ / shakeSeconds : 0.0f;
    const float phase = static_cast<float>(nm::Time::frame_count()) * 2.3f;
    camera->shake = {strength * std::sin(phase), strength * 0.6f * std::cos(phase * 1.7f),
                     strength * 0.8f * std::sin(phase * 0.9f)};
}
