/*
 * Finds a language's texts by its code and turns table entries into display strings. Lookup goes
 * from code to index to texts, with -1 and then null standing for an unknown code. Entries that
 * carry a title, subtitle or sequel name are filled from the product settings when resolved.
 */
#include "game/localization/text_tables.h"

#include "game/state/product_settings.h"

const std::array<const LanguageTexts*, 4>& languages() {
    // This order fixes what language_index returns: 0 for texts_Eng up to 3 for texts_Fra.
    static const std::array<const LanguageTexts*, 4> all{&texts_Eng(), &texts_Ukr(), &texts_Esp(),
                                                         &texts_Fra()};
    return all;
}

int language_index(std::string_view code) {
    const auto& all = languages();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const LanguageTexts* language_texts(std::string_view code) {
    const int i = language_index(code);
    return i < 0 ? nullptr : languages()[static_cast<std::size_t>(i)];
}

std::optional<std::string> resolve(const TextEntry& entry, const LanguageTexts& lang) {
    const std::string code(lang.code);
    switch (entry.kind) {
    case TextEntry::Kind::Text:
        return std::string(entry.text);
    case TextEntry::Kind::Keep:
        // No value tells the caller to leave the element's present text alone.
        return std::nullopt;
    case TextEntry::Kind::Title:
        return ProductSettings::current().titles.at(code).title;
    case TextEntry::Kind::Subtitle:
        return ProductSettings::current().titles.at(code).subtitle;
    case TextEntry::Kind::Sequel:
        return std::string(entry.text) + "'" + ProductSettings::current().sequel.at(code) + "'";
    }
    return std::nullopt;
}
