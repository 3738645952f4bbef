/*
 * Picks the stored language's table for this screen and copies its resolved texts onto the
 * elements of arrA, matching them by index. Creation and the UpdateLng handler write every
 * position; the per-frame pass runs only for the main menu and leaves out one.
 */
#include "game/localization/languageManagement.h"

#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"

NM_REGISTER(languageManagement, [](auto& t) {
    t.field("scene", &languageManagement::scene)
        .field("arrA", &languageManagement::arrA)
        .handler("UpdateLng", &languageManagement::UpdateLng);
});

namespace {

// The language a table is written in: the stored one, else English for the rescue ending and
// the maze; the other screens keep the texts they were built with.
const LanguageTexts* language_for(int table) {
    const LanguageTexts* lang = language_texts(nm::Prefs::get_string(keys::Language));
    if (lang == nullptr && (table == tables::Rescue || table == tables::Maze)) {
        return languages().front();
    }
    return lang;
}

} // namespace

void languageManagement::awake() {
    UpdateLng();
}

void languageManagement::update() {
    if (scene == tables::MainMenu) {
        apply(tables::kMenuLoading);
    }
}

void languageManagement::UpdateLng() {
    apply(std::nullopt);
}

void languageManagement::apply(std::optional<std::size_t> skip) {
    // An out-of-range number must stop here, because it indexes the fixed array of tables below.
    if (scene < 0 || scene >= tables::kCount) {
        return;
    }
    const LanguageTexts* lang = language_for(scene);
    if (lang == nullptr) {
        return;
    }
    const auto& table = lang->tables[static_cast<std::size_t>(scene)];
    // The shorter list sets the bound: a 22-entry table over 6 elements writes positions 0 to 5.
    const std::size_t n = std::min(table.size(), arrA.size());
    for (std::size_t i = 0; i < n; ++i) {
        // An empty skip compares unequal to every index, so UpdateLng leaves no position out.
        if (arrA[i] == nullptr || i == skip) {
            continue;
        }
        if (auto text = resolve(table[i], *lang)) {
            arrA[i]->text = std::move(*text);
        }
    }
}
