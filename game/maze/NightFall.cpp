#include "game/maze/NightFall.h"

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "game/maze/walls.h"
#include "game/state/keys.h"

#include <array>
#include <cmath>
#include <string_view>

NM_REGISTER(NightFall, [](auto& t) {
    t.field("fadeTicks", &NightFall::fadeTicks)
        .field("showSeconds", &NightFall::showSeconds)
        .field("warning", &NightFall::warning)
        .handler("hideWarning", &NightFall::hideWarning);
});

namespace {

struct Lines {
    std::string_view language;
    std::string_view night;
    std::string_view day;
};

// English first: it is also the line for a language not set yet.
constexpr std::array<Lines, 4> kLines{{
    {"Eng", "Night falls: the gate is shutting and the spiders are rising!",
     "Day breaks: the gate is opening."},
    {"Ukr", "Настає ніч: ворота зачиняються, павуки виходять!", "Світає: ворота відчиняються."},
    {"Esp", "Cae la noche: ¡la puerta se cierra y las arañas salen!",
     "Amanece: la puerta se abre."},
    {"Fra", "La nuit tombe : la porte se ferme et les araignées sortent !",
     "Le jour se lève : la porte s'ouvre."},
}};

} // namespace

bool NightFall::night_half() {
    return static_cast<int>(walls::day) % kHoursPerDay >= kFirstNightHour;
}

void NightFall::start() {
    const std::string language = nm::Prefs::get_string(keys::Language);
    const Lines* lines = &kLines.front();
    for (const Lines& l : kLines) {
        if (l.language == language) {
            lines = &l;
        }
    }
    night_line_ = lines->night;
    day_line_ = lines->day;
    // The scene starts in the half its clock is in, with no fade.
    night_ = night_half();
    fade_ = night_ ? 1.0f : 0.0f;
    object().scene().set_night_fade(fade_);
}

void NightFall::update() {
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
        cancel_invoke("hideWarning");
        invoke("hideWarning", showSeconds);
    }
}

void NightFall::hideWarning() {
    if (warning != nullptr) {
        warning->text.clear();
    }
}
