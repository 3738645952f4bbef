#pragma once
// Every translated text of the game, read at start from one file per language
// (config/texts/<code>.json) so that a translator edits a file, not code. A file holds named
// entries grouped by screen ("maze": {"death": ...} is the entry "maze.death"); the game's list
// of entries below is the reference every file is checked against, so a missing or an extra
// entry stops the start with the file and the entry named. A screen's text table addresses its
// elements by position; each position names the entry it shows.
//
// To add a text: name it in kEntryNames (text_tables.cpp), give it a position in a table if a
// screen's list shows it, and write it in all four files.

#include "engine/core/engine_context.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One position of a text table: an entry of the language file, or what the product settings
// give in that language, or nothing (the element keeps what the screen shows), or an empty text.
struct TextEntry {
    enum class Kind { Text, Keep, Title, Subtitle, Sequel, Empty };
    Kind kind = Kind::Text;
    std::string text; // the entry's text; for Sequel the words before the quoted sequel title
};

// The text table numbers, as a screen's `scene` field names them.
namespace tables {
inline constexpr int MainMenu = 0;
inline constexpr int Rescue = 1;
inline constexpr int Maze = 2;
inline constexpr int Home = 3;
inline constexpr int Settings = 4;
inline constexpr int Info = 5;
inline constexpr int Shop = 6;
inline constexpr int Records = 7;
inline constexpr int Store = 8;
inline constexpr int kCount = 9;
// The main menu's loading label: every other element of its table is written again every
// frame, so a language switch shows at once, while this one keeps the language the menu opened
// in.
inline constexpr int kMenuLoading = 5;
// The shop's loading label: the position after its six items and its title.
inline constexpr int kShopLoading = 7;
} // namespace tables

class LanguageTexts {
public:
    std::string code; // the stored "Language" value
    std::array<std::vector<TextEntry>, tables::kCount> tables;

    // The entry `name` ("maze.nightFalls"); a name the game does not list is a fault in the
    // code, reported and fatal.
    const std::string& text(std::string_view name) const;
    // The entry `name` with `number` where it says {n}.
    std::string text(std::string_view name, long long number) const;
    // The main menu's language button.
    const std::string& label() const { return text("language"); }
    // Every entry by name.
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

private:
    friend class TextTables;
    std::map<std::string, std::string, std::less<>> entries_;
};

class TextTables {
public:
    // Reads and checks the four files in `folder`; throws nm::DataError naming the file and the
    // entry.
    static TextTables load(const std::filesystem::path& folder);
    // The tables of the running program, held by its engine context for the run.
    static const TextTables& current(nm::CallSite where = nm::CallSite::here());
    static void install(const TextTables* t);

    // The four languages in the language button's order.
    std::array<const LanguageTexts*, 4> languages() const {
        return {&langs_[0], &langs_[1], &langs_[2], &langs_[3]};
    }

private:
    std::array<LanguageTexts, 4> langs_;
};

// The running program's four languages in the language button's order.
std::array<const LanguageTexts*, 4> languages();
// The language of a stored code, compared exactly; null for any other value.
const LanguageTexts* language_texts(std::string_view code);
// The stored language, or English for a code not recognised.
const LanguageTexts& stored_language_or_english();
// The index of a stored code in languages(), or -1.
int language_index(std::string_view code);
// What an entry shows in `lang`; nothing for an entry the table leaves alone.
std::optional<std::string> resolve(const TextEntry& entry, const LanguageTexts& lang);
