/*
 * Looks up the language on every update and pairs text slots with entry names by position, so the
 * order of introText decides which line appears where.
 */
#include "game/localization/IntroTextManagement.h"

#include "engine/core/registry.h"
#include "game/localization/text_tables.h"

#include <array>
#include <string_view>

NM_REGISTER(IntroTextManagement,
            [](auto& t) { t.field("introText", &IntroTextManagement::introText); });

void IntroTextManagement::update() {
    static constexpr std::array<std::string_view, 4> kLines{"intro.line1", "intro.line2",
                                                            "intro.line3", "intro.line4"};
    const LanguageTexts& lang = stored_language_or_english();
    // The shorter list sets the limit: six slots get only the first four filled, two slots show
    // only the first two lines.
    const std::size_t n = std::min(introText.size(), kLines.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (introText[i] != nullptr) {
            introText[i]->text = lang.text(kLines[i]);
        }
    }
}
