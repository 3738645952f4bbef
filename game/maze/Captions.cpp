#include "game/maze/Captions.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/localization/feedback_texts.h"
#include "game/maze/side.h"
#include "game/state/keys.h"

NM_REGISTER(Captions, [](auto& t) {
    t.field("line", &Captions::line)
        .field("panel", &Captions::panel)
        .field("listener", &Captions::listener)
        .field("showSeconds", &Captions::showSeconds)
        .handler("hideCaption", &Captions::hideCaption);
});

bool Captions::wanted() {
    const int setting = nm::Prefs::get_int(keys::Captions);
    if (setting == kAlways || setting == kNever) {
        return setting == kAlways;
    }
    return nm::Prefs::get_int(keys::Mute) == 1;
}

std::optional<std::string> Captions::caption(std::string_view clip, const FeedbackTexts& texts,
                                             const nm::Transform* listener,
                                             const nm::Object* from) {
    if (clip == "spider_steps") {
        const Side side = listener != nullptr && from != nullptr
                              ? side_of(*listener, from->transform().position())
                              : Side::Ahead;
        return "[" + std::string(texts.spider_steps) + ", " +
               std::string(texts.sides.at(static_cast<std::size_t>(side))) + "]";
    }
    const std::pair<std::string_view, std::string_view> kCues[] = {
        {"gate", texts.gate_closing},
        {"gate_open", texts.gate_opening},
        {"spider", texts.spider_shriek},
        {"hurt", texts.hurt},
        {"scare", texts.zombie},
        {"pickup", texts.pickup},
        {"shot", texts.shot},
    };
    for (const auto& [name, text] : kCues) {
        if (clip == name) {
            return std::string(text);
        }
    }
    return std::nullopt;
}

void Captions::awake() {
    hideCaption();
    if (nm::AudioSystem* audio = nm::AudioSystem::current()) {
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
    const FeedbackTexts& texts = feedback_texts(nm::Prefs::get_string(keys::Language));
    const std::optional<std::string> text =
        caption(clip, texts, listener != nullptr ? &listener->transform() : nullptr, from);
    if (!text) {
        return;
    }
    nm::Events::record("caption " + *text);
    if (line != nullptr) {
        line->text = *text;
    }
    if (panel != nullptr) {
        panel->set_active(true);
    }
    cancel_invoke("hideCaption");
    invoke("hideCaption", showSeconds);
}

void Captions::hideCaption() {
    if (line != nullptr) {
        line->text.clear();
    }
    if (panel != nullptr) {
        panel->set_active(false);
    }
}
