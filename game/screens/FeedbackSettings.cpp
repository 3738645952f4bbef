/*
 * Two settings buttons step values in the preference store, and update turns whatever is stored
 * into label text. The press handlers never touch the labels: they write the key, and the next
 * update reads it back. Captions go through captions_setting on both paths, so the press and the
 * label agree on the current state.
 */
#include "game/screens/FeedbackSettings.h"

#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/localization/text_tables.h"
#include "game/maze/Captions.h"
#include "game/maze/Feedback.h"
#include "game/state/keys.h"

NM_REGISTER(FeedbackSettings, [](auto& t) {
    t.field("captionsLabel", &FeedbackSettings::captionsLabel)
        .field("vibrationLabel", &FeedbackSettings::vibrationLabel)
        .handler("captions", &FeedbackSettings::captions)
        .handler("vibration", &FeedbackSettings::vibration);
});

namespace {

constexpr int kWhenMuted = 0;

// A number other than the two named settings counts as kWhenMuted: a stored 7 shows the muted
// label, and the next press stores kAlways.
int captions_setting() {
    const int stored = nm::Prefs::get_int(keys::Captions);
    return stored == Captions::kAlways || stored == Captions::kNever ? stored : kWhenMuted;
}

} // namespace

void FeedbackSettings::captions() {
    const int next = captions_setting() == kWhenMuted          ? Captions::kAlways
                     : captions_setting() == Captions::kAlways ? Captions::kNever
                                                               : kWhenMuted;
    nm::Prefs::set_int(keys::Captions, next);
}

void FeedbackSettings::vibration() {
    nm::Prefs::set_int(keys::Vibration, Feedback::vibration_on() ? Feedback::kVibrationOff : 0);
}

void FeedbackSettings::update() {
    const LanguageTexts& texts = stored_language_or_english();
    // Each label is optional: a scene that leaves one unset still gets the other.
    if (captionsLabel != nullptr) {
        const int setting = captions_setting();
        captionsLabel->text = texts.text(setting == Captions::kAlways  ? "settings.captionsOn"
                                         : setting == Captions::kNever ? "settings.captionsOff"
                                                                       : "settings.captionsMuted");
    }
    if (vibrationLabel != nullptr) {
        vibrationLabel->text =
            texts.text(Feedback::vibration_on() ? "settings.vibrationOn" : "settings.vibrationOff");
    }
}
