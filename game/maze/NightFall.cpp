#include "game/maze/NightFall.h"

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/localization/text_tables.h"
#include "game/maze/walls.h"

#include <cmath>

NM_REGISTER(NightFall, [](auto& t) {
    t.field("fadeTicks", &NightFall::fadeTicks)
        .field("showSeconds", &NightFall::showSeconds)
        .field("warning", &NightFall::warning)
        .handler("hideWarning", &NightFall::hideWarning);
});

// The remainder makes the test repeat each day, whatever number of days the clock has counted.
bool NightFall::night_half() {
    return static_cast<int>(walls::day) % kHoursPerDay >= kFirstNightHour;
}

void NightFall::start() {
    // English is also the line for a language not set yet.
    const LanguageTexts& lang = stored_language_or_english();
    night_line_ = lang.text("maze.nightFalls");
    day_line_ = lang.text("maze.dayBreaks");
    // The scene starts in the half its clock is in, with no fade.
    night_ = night_half();
    fade_ = night_ ? 1.0f : 0.0f;
    object().scene().set_night_fade(fade_);
}

void NightFall::update() {
    // A finished run's clock reads hour 0 under the loading cover: no dawn for that.
    if (walls::run_finished()) {
        return;
    }
    if (night_half() != night_) {
        night_ = !night_;
        announce();
    }
    // The fade counts clock ticks, so it stops while the game is paused.
    const float ticks = std::round(nm::Time::time_scale());
    fade_ = nm::move_towards(fade_, night_ ? 1.0f : 0.0f, ticks / static_cast<float>(fadeTicks));
    object().scene().set_night_fade(fade_);
}

void NightFall::announce() {
    if (auto* gate = object().get_component<nm::AudioSource>()) {
        gate->play_one_shot(night_ ? "gate" : "gate_open");
    }
    if (warning != nullptr) {
        warning->text = night_ ? night_line_ : day_line_;
        cancel_invoke(&NightFall::hideWarning);
        invoke(&NightFall::hideWarning, showSeconds);
    }
}

void NightFall::hideWarning() {
    if (warning != nullptr) {
        warning->text.clear();
    }
}
