#pragma once
// Every translated text of the game, one language per file (texts_Eng.cpp, ...). A screen's
// text table addresses its elements by position; the language button's label, the intro story
// and the spider warning sit beside the tables.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One position of a text table: a text, or what the product settings give in that language,
// or nothing (the element keeps what the screen shows).
struct TextEntry {
    enum class Kind { Text, Keep, Title, Subtitle, Sequel };
    Kind kind = Kind::Text;
    std::string_view text; // the text; for Sequel the words before the quoted sequel title

    constexpr TextEntry(const char* t) : text(t) {} // NOLINT(google-explicit-constructor)
    constexpr TextEntry(Kind k, std::string_view t) : kind(k), text(t) {}
};

inline constexpr TextEntry kKeep{TextEntry::Kind::Keep, ""};
inline constexpr TextEntry kTitle{TextEntry::Kind::Title, ""};
inline constexpr TextEntry kSubtitle{TextEntry::Kind::Subtitle, ""};
constexpr TextEntry sequel(std::string_view before) {
    return {TextEntry::Kind::Sequel, before};
}

// The text table numbers, as a screen's `scene` field names them.
namespace tables {
inline constexpr int MainMenu = 0;
inline constexpr int Rescue = 1;
inline constexpr int Maze = 2;
inline constexpr int Home = 3;
inline constexpr int Settings = 4;
inline constexpr int Info = 5;
inline constexpr int Shop = 6;
inline constexpr int kCount = 7;
// Elements 0 to 4 of the main menu's table are written again every frame.
inline constexpr int kMenuRefreshed = 5;
// The shop's loading label: the position after its six items and its title.
inline constexpr int kShopLoading = 7;
} // namespace tables

struct LanguageTexts {
    std::string_view code;  // the stored "Language" value
    std::string_view label; // the main menu's language button
    std::array<std::vector<TextEntry>, tables::kCount> tables;
    std::array<std::string_view, 4> intro;
    std::string_view spider; // the spider warning
    // The store's line for a bag refused because it would pass the most coins a purse holds.
    std::string_view purse_full;
};

// The four languages in the language button's order.
const std::array<const LanguageTexts*, 4>& languages();
// The language of a stored code, compared exactly; null for any other value.
const LanguageTexts* language_texts(std::string_view code);
// The index of a stored code in languages(), or -1.
int language_index(std::string_view code);
// What an entry shows in `lang`; nothing for an entry the table leaves alone.
std::optional<std::string> resolve(const TextEntry& entry, const LanguageTexts& lang);

const LanguageTexts& texts_Eng();
const LanguageTexts& texts_Ukr();
const LanguageTexts& texts_Esp();
const LanguageTexts& texts_Fra();
