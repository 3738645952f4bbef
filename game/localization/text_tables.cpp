/*
 * Loads the language files into memory and answers every later request for a text. Loading checks
 * each file against the entry names gathered from layout() and kEntryNames, then copies the texts
 * into per-screen tables by position. The tables are reached through the engine context, so they
 * must be installed before any lookup by language. Product titles are not stored in the tables:
 * resolve() fetches them when an element is written.
 */
#include "game/localization/text_tables.h"

#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"

#include <algorithm>
#include <set>

namespace {

using Kind = TextEntry::Kind;

// Both the load check and text(name, number) search for this exact mark, so the two cannot
// disagree about what counts as a placeholder.
constexpr std::string_view kNumberMark = "{n}";

// One position of a table: which entry it shows, or what else it writes.
struct Position {
    // An empty name means that no language entry belongs to the position; entry_names() and load()
    // both test for that.
    Kind kind;
    std::string_view name;
};
constexpr Position t(std::string_view name) {
    return {Kind::Text, name};
}
constexpr Position kTitle{Kind::Title, ""};
constexpr Position kSubtitle{Kind::Subtitle, ""};
constexpr Position kKeep{Kind::Keep, ""};
constexpr Position kEmpty{Kind::Empty, ""};

// What each screen's list shows, position by position. Each table starts with the positions
// that the game's own screens have always had; the labels after them are the rest of what the
// screen shows, so that no screen is half translated.
const std::array<std::vector<Position>, tables::kCount>& layout() {
    // The outer index is the table number from the tables namespace, and the inner index is the
    // element's place in a screen's arrA. Inserting a position in the middle shifts every later
    // text onto another element, and also moves the places that kMenuLoading (5) and kShopLoading
    // (7) name, so new positions belong at the end.
    static const std::array<std::vector<Position>, tables::kCount> all{{
        // 0: main menu
        {t("menu.hint"),
         kSubtitle,
         kTitle,
         t("menu.recordPrefix"),
         t("menu.recordUnit"),
         t("menu.loading"),
         t("menu.play"),
         t("menu.info"),
         t("menu.shop"),
         t("menu.records"),
         t("menu.store"),
         t("menu.settings"),
         t("menu.quit"),
         t("menu.homePage"),
         t("menu.story"),
         t("menu.reward"),
         t("menu.noAds"),
         t("menu.introOk"),
         t("menu.rateQuestion"),
         t("menu.rate"),
         t("menu.later"),
         t("menu.never")},
        // 1: rescue ending: its four lines, the last room's own line, then the room's labels
        {t("ending.escaped"),
         t("ending.notFree"),
         {Kind::Sequel, "ending.sequel"},
         t("ending.comingSoon"),
         t("ending.doors"),
         t("ending.title"),
         t("ending.subtitle"),
         t("ending.menu"),
         t("ending.up"),
         t("ending.down"),
         t("ending.run"),
         t("ending.spinLeft"),
         t("ending.spinRight")},
        // 2: maze: the hint goes to two elements, and element 4 starts empty
        {t("maze.death"),
         t("maze.hours"),
         t("maze.hint"),
         t("maze.loading"),
         kEmpty,
         t("maze.hint"),
         t("maze.save"),
         t("maze.lowHealth"),
         t("maze.run"),
         t("maze.back"),
         t("maze.jump"),
         t("maze.up"),
         t("maze.down"),
         t("maze.paused"),
         t("maze.resume"),
         t("maze.mainMenu"),
         t("maze.settings"),
         t("maze.howToPlay"),
         t("maze.howToPlayText"),
         t("maze.ok"),
         t("maze.saved")},
        // 3: home
        {t("home.loading"), t("home.message"), t("home.leave"), t("home.title")},
        // 4: settings
        {t("settings.change"), t("settings.reset"), t("settings.yes"), t("settings.no"),
         t("settings.loading"), t("settings.title"), t("settings.subtitle"),
         t("settings.controlsCaption"), t("settings.turnButtons"), t("settings.turnSlider"),
         t("settings.back"), t("settings.soundOn"), t("settings.soundOff"), t("settings.follow"),
         t("settings.sensitivity")},
        // 5: info: element 7 is left as the screen shows it
        {t("info.tip1"), t("info.tip2"), t("info.tip3"), t("info.tip4"), t("info.tip5"),
         t("info.tip6"), t("info.tip7"), kKeep, t("info.loading"), t("info.title"),
         t("info.subtitle"), t("info.back"), t("info.records")},
        // 6: shop: six items, the title, the loading label
        {t("shop.barrels"), t("shop.map"), t("shop.food"), t("shop.armor20"), t("shop.armor40"),
         t("shop.armor60"), t("shop.title"), t("shop.loading"), t("shop.subtitle"), t("shop.back"),
         t("shop.rounds"), t("shop.video")},
        // 7: records
        {t("records.title"), t("records.subtitle"), t("records.back"), t("records.coins"),
         t("records.time"), t("records.score"), t("records.rank"), t("records.loading")},
        // 8: store
        {t("store.title"), t("store.subtitle"), t("store.smallBag"), t("store.midBag"),
         t("store.bigBag"), t("store.noAds"), t("store.noAdsContents"), t("store.restore"),
         t("store.back"), t("store.loading"), t("store.smallBagContents"),
         t("store.midBagContents"), t("store.bigBagContents")},
    }};
    return all;
}

// The entries that no table position shows: the code asks for them by name.
constexpr std::string_view kEntryNames[] = {
    "language",
    "intro.line1",
    "intro.line2",
    "intro.line3",
    "intro.line4",
    "maze.spiders",
    "maze.nightFalls",
    "maze.dayBreaks",
    "records.top",
    "maze.goal",
    "store.purseFull",
    // The captions of the sound cues; a spider's steps name the side they come from.
    "captions.gateClosing",
    "captions.gateOpening",
    "captions.spiderSteps",
    "captions.ahead",
    "captions.behind",
    "captions.left",
    "captions.right",
    "captions.spiderShrieks",
    "captions.hurt",
    "captions.zombie",
    "captions.pickup",
    "captions.shot",
    // The map's legend.
    "legend.you",
    "legend.home",
    "legend.lastRoom",
    "legend.teleporter",
    "legend.deepMaze",
    // The captions and vibration settings' labels.
    "settings.captionsMuted",
    "settings.captionsOn",
    "settings.captionsOff",
    "settings.vibrationOn",
    "settings.vibrationOff",
};

// Entries with a number in them: "{n}" marks where it goes, in every language.
constexpr std::string_view kNumbered[] = {"records.top"};

// Every entry a language file must hold, and no other.
const std::set<std::string, std::less<>>& entry_names() {
    // Built once, on first use, from the loose names and the layout together. A name shown twice,
    // such as maze.hint, collapses into one required entry.
    static const std::set<std::string, std::less<>> all = [] {
        std::set<std::string, std::less<>> names(std::begin(kEntryNames), std::end(kEntryNames));
        for (const auto& table : layout()) {
            for (const Position& p : table) {
                // Titles, subtitles, kept and empty positions have no entry of their own; without
                // this test the empty name would be demanded of every file.
                if (!p.name.empty()) {
                    names.emplace(p.name);
                }
            }
        }
        return names;
    }();
    return all;
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& entry,
                       const std::string& message) {
    // The exception carries the file and the entry, so a translator can find the mistake from the
    // message alone.
    throw nm::DataError(file.string() + ": entry \"" + entry + "\": " + message);
}

// A file's entries by their full names: top-level texts, and one level of groups of texts.
std::map<std::string, std::string, std::less<>> read_entries(const std::filesystem::path& file) {
    // The result holds exactly the names in entry_names(): take() refuses strangers as they are
    // read, and the last loop refuses gaps.
    const nlohmann::json doc = nm::read_json_object(file, "the text file");
    std::map<std::string, std::string, std::less<>> out;
    // The checks run in order: the name must be known, then the value must be a non-empty string,
    // and only then is it searched for the number mark. Reading the value as a string before the
    // type check would throw a JSON error that doesn't name the entry.
    auto take = [&](const std::string& name, const nlohmann::json& value) {
        if (!entry_names().contains(name)) {
            fail(file, name, "not an entry of the game (misspelt, or left over)");
        }
        if (!value.is_string() || value.get<std::string>().empty()) {
            fail(file, name, "must be a non-empty text");
        }
        if (std::ranges::find(kNumbered, name) != std::end(kNumbered) &&
            value.get<std::string>().find(kNumberMark) == std::string::npos) {
            fail(file, name, "must hold {n} where the number goes");
        }
        out.emplace(name, value.get<std::string>());
    };
    // A group's key and its inner key are joined with a dot: {"maze": {"death": "x"}} is stored as
    // "maze.death". A plain top-level text such as "language" keeps its key. An object nested one
    // level deeper reaches take() as a value and is refused there.
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_object()) {
            take(key, value);
            continue;
        }
        for (const auto& [inner, text] : value.items()) {
            take(key + "." + inner, text);
        }
    }
    // Runs after the whole file is read, since a missing entry can't be known earlier. The set is
    // sorted, so the first gap reported is the first in alphabetical order.
    for (const std::string& name : entry_names()) {
        if (!out.contains(name)) {
            fail(file, name, "missing");
        }
    }
    return out;
}

} // namespace

// Works on a copy, so the stored entry keeps its mark for the next call. With number 12, "A {n} B"
// becomes "A 12 B". Only the first mark is replaced, and a text without one comes back unchanged.
std::string LanguageTexts::text(std::string_view name, long long number) const {
    std::string out = text(name);
    const std::size_t at = out.find(kNumberMark);
    if (at != std::string::npos) {
        out.replace(at, kNumberMark.size(), std::to_string(number));
    }
    return out;
}

// The map's std::less<> lets it search with a string_view without building a string. The result
// refers to the stored entry, so it is valid only while these tables live.
const std::string& LanguageTexts::text(std::string_view name) const {
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        nm::EngineContext::fail("no text entry \"" + std::string(name) + "\"",
                                nm::CallSite::here());
    }
    return it->second;
}

// The index ties kLanguages to langs_, and languages() hands the entries out in that same order.
// Callers take front() as English, so English must stay first in kLanguages. An error in any one
// file ends the whole load, and no partly filled tables are returned.
TextTables TextTables::load(const std::filesystem::path& folder) {
    TextTables out;
    for (std::size_t i = 0; i < out.langs_.size(); ++i) {
        LanguageTexts& lang = out.langs_[i];
        lang.code = kLanguages[i];
        const std::filesystem::path file = folder / (lang.code + ".json");
        lang.entries_ = read_entries(file);
        // Each text is copied into its position, so a screen needs no lookup by name later. The
        // at() call can't miss, because read_entries() has already required every name in the
        // layout.
        for (std::size_t n = 0; n < lang.tables.size(); ++n) {
            for (const Position& p : layout()[n]) {
                lang.tables[n].push_back({p.kind, p.name.empty()
                                                      ? std::string()
                                                      : lang.entries_.at(std::string(p.name))});
            }
        }
    }
    return out;
}

// The caller's location is passed on, so a failed request can be reported where it was made.
const TextTables& TextTables::current(nm::CallSite where) {
    return nm::EngineContext::require_setting<TextTables>("text tables", where);
}

// Hands over the pointer, not a copy of the tables; the object must outlive every use of current()
// and of the references taken from it.
void TextTables::install(const TextTables* t) {
    nm::EngineContext::require().set_setting(t);
}

std::array<const LanguageTexts*, 4> languages() {
    return TextTables::current().languages();
}

// Needs installed tables, as it goes through languages(). The comparison is case-sensitive: "eng"
// does not find "Eng".
int language_index(std::string_view code) {
    const auto all = languages();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The -1 must be caught before the cast, which would turn it into a huge index.
const LanguageTexts* language_texts(std::string_view code) {
    const int i = language_index(code);
    return i < 0 ? nullptr : languages()[static_cast<std::size_t>(i)];
}

// For callers that must show something whatever is stored; language_texts() instead lets the
// caller tell that the code wasn't recognised.
const LanguageTexts& stored_language_or_english() {
    const LanguageTexts* lang = language_texts(nm::Prefs::get_string(keys::Language));
    return lang != nullptr ? *lang : *languages().front();
}

// No value and an empty string mean different things to languageManagement::apply: the first
// leaves the element as it is, the second clears it.
std::optional<std::string> resolve(const TextEntry& entry, const LanguageTexts& lang) {
    switch (entry.kind) {
    case Kind::Text:
        return entry.text;
    case Kind::Keep:
        return std::nullopt;
    case Kind::Empty:
        return std::string();
    case Kind::Title:
        // Titles are looked up by language code at each call, so the product settings need an item
        // for every language that can be passed in.
        return ProductSettings::current().titles.at(lang.code).title;
    case Kind::Subtitle:
        return ProductSettings::current().titles.at(lang.code).subtitle;
    case Kind::Sequel:
        // The entry supplies the words before the quotes, including any trailing space: "Continues
        // in " and a sequel named X give "Continues in 'X'".
        return entry.text + "'" + ProductSettings::current().sequel.at(lang.code) + "'";
    }
    // Reached only by a kind outside the enumerators, which is then treated like Keep.
    return std::nullopt;
}
