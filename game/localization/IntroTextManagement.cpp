/*
 * Looks up the stored language on each update and copies its intro lines onto the text elements by
 * position.
 */
#include "game/localization/IntroTextManagement.h"

#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"

NM_REGISTER(IntroTextManagement,
            [](auto& t) { t.field("introText", &IntroTextManagement::introText); });

void IntroTextManagement::update() {
    const LanguageTexts* lang = language_texts(nm::Prefs::get_string(keys::Language));
    if (lang == nullptr) {
        lang = &texts_Eng();
    }
    // The shorter list sets the limit: surplus elements keep their text and surplus lines are
    // dropped.
    const std::size_t n = std::min(introText.size(), lang->intro.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (introText[i] != nullptr) {
            introText[i]->text = lang->intro[i];
        }
    }
}
