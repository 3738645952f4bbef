/*
 * Turns played sounds into on-screen captions. While it lives, the object is the audio system's
 * play listener: each clip name passes through the player's setting and the cue table, and a match
 * fills the line, shows the panel and schedules its hiding.
 */
#include "game/maze/Captions.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/localization/text_tables.h"
#include "game/maze/side.h"
#include "game/state/keys.h"

NM_REGISTER(Captions, [](auto& t) {
    t.field("line", &Captions::line)
        .field("panel", &Captions::panel)
        .field("listener", &Captions::listener)
        .field("showSeconds", &Captions::showSeconds)
        .handler("hideCaption", &Captions::hideCaption);
});

// The two explicit choices win over the mute switch; any other stored value shows captions only
// while the sound is muted.
bool Captions::wanted() {
    const int setting = nm::Prefs::get_int(keys::Captions);
    if (setting == kAlways || setting == kNever) {
        return setting == kAlways;
    }
    return nm::Prefs::get_int(keys::Mute) == 1;
}

std::optional<std::string> Captions::caption(std::string_view clip, const LanguageTexts& texts,
                                             const nm::Transform* listener,
                                             const nm::Object* from) {
    if (clip == "spider_steps") {
        // Without a listener or a source no side can be worked out, so the steps are announced as
        // ahead.
        const Side side = listener != nullptr && from != nullptr
                              ? side_of(*listener, from->transform().position())
                              : Side::Ahead;
        return "[" + texts.text("captions.spiderSteps") + ", " +
               texts.text("captions." + std::string(side_name(side))) + "]";
    }
    // Clip names must match exactly; a clip that isn't listed gives no caption.
    constexpr std::pair<std::string_view, std::string_view> kCues[] = {
        {"gate", "captions.gateClosing"},
        {"gate_open", "captions.gateOpening"},
        {"spider", "captions.spiderShrieks"},
        {"hurt", "captions.hurt"},
        {"scare", "captions.zombie"},
        {"pickup", "captions.pickup"},
        {"shot", "captions.shot"},
    };
    for (const auto& [name, entry] : kCues) {
        if (clip == name) {
            return texts.text(entry);
        }
    }
    return std::nullopt;
}

void Captions::awake() {
    hideCaption();
    if (nm::AudioSystem* audio = nm::AudioSystem::current()) {
        // The callback holds a raw this, so on_destroy() must clear it before the object goes
        // away.
        audio->set_play_listener(
            [this](std::string_view clip, const nm::Object* from) { heard(clip, from); });
    }
}

void Captions::on_destroy() {
    if (nm::AudioSystem* audio = nm::AudioSystem::current()) {
        audio->set_play_listener({});
    }
}

void Captions::heard(std::string_view clip, const nm::Object* from) {
    if (!wanted()) {
        return;
    }
    const std::optional<std::string> text =
        caption(clip, stored_language_or_english(),
                listener != nullptr ? &listener->transform() : nullptr, from);
    if (!text) {
        return;
    }
    // Recorded even when line and panel are both null.
    nm::Events::record("caption " + *text);
    if (line != nullptr) {
        line->text = *text;
    }
    if (panel != nullptr) {
        panel->set_active(true);
    }
    // Restarts the countdown. With showSeconds at 2, a cue 1.5 seconds after another would
    // otherwise vanish after half a second, when the earlier call fired.
    cancel_invoke(&Captions::hideCaption);
    invoke(&Captions::hideCaption, showSeconds);
}

void Captions::hideCaption() {
    if (line != nullptr) {
        line->text.clear();
    }
    if (panel != nullptr) {
        panel->set_active(false);
    }
}
