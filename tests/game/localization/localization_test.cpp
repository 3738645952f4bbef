// The text tables and how a screen applies them: the stored language, the fallbacks for an
// unrecognised code, the main menu's per-frame refresh and a list shorter than its table.

#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/localization/IntroTextManagement.h"
#include "game/localization/languageManagement.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/game_texts.h"
#include "tests/support/scoped_context.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Builds titles that carry their own language code, such as "title Fra" and "sequel Ukr", so an
// expected text shows which language's settings were quoted.
ProductSettings settings() {
    ProductSettings s;
    for (const char* code : kLanguages) {
        s.titles[code] = {std::string("title ") + code, std::string("subtitle ") + code};
        s.sequel[code] = std::string("sequel ") + code;
    }
    return s;
}

// A screen of `count` texts, each starting as "built i", with the table `table` on them.
std::string screen(int table, int count) {
    std::string objects;
    std::string names;
    for (int i = 0; i < count; ++i) {
        const std::string n = "T" + std::to_string(i);
        // The comma after each object is valid JSON because the "Lng" object is always appended
        // last, even when count is 0.
        objects += R"({"name": ")" + n + R"(", "components": [{"type": "Text", "text": "built )" +
                   std::to_string(i) + R"("}]},)";
        // For a count of 2 this gives "T0", "T1" with the quotes included; the comma goes before
        // every name but the first.
        names += (i > 0 ? ", \"" : "\"") + n + "\"";
    }
    // The position of a name in arrA is its position in the table, so text(i) in the tests reads
    // what entry i of the table wrote, or "built i" if nothing did.
    return R"({"name": "Screen", "objects": [)" + objects +
           R"({"name": "Lng", "components": [{"type": "languageManagement", "scene": )" +
           std::to_string(table) + R"(, "arrA": [)" + names + "]}]}]}";
}

// Runs screens through the real loader and frame loop with a preference store in a scratch folder.
// A test calls open with a scene and a language code, then reads the texts back; it may then
// change the stored language and run further frames to see which texts follow.
class Localization : public ::testing::Test {
protected:
    // store_ is built from folder_, so folder_ must stay declared before it.
    Localization() : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite") {
        context_.use(&store_);
        // Hands over the address of a member, so the settings last as long as the fixture.
        ProductSettings::install(&settings_);
        TextTables::install(&nm::test::game_texts());
    }

    // Opens a screen with "Language" = code and runs one frame.
    void open(const std::string& scene_json, const std::string& code) {
        // The language has to be stored before the scene loads, since most screens apply their
        // table only when they are created.
        store_.set_string(keys::Language, code);
        runtime_.reset(); // one runtime at a time: the old one goes before the next is made
        runtime_ = std::make_unique<nm::Runtime>(folder_.catalogue({scene_json}));
        runtime_->load_scene_now(0);
        runtime_->frame(1.0 / 60.0);
    }
    std::string text(int i) const {
        return runtime_->scene().find("T" + std::to_string(i))->get_component<nm::Text>()->text;
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    ProductSettings settings_ = settings();
    nm::PrefStore store_;
    // Held by pointer so that one test can open several screens in turn.
    std::unique_ptr<nm::Runtime> runtime_;
};

// The tables as the program reads them from config/texts.
class TextTablesTest : public ::testing::Test {
protected:
    // Needs neither a store nor a runtime: these tests read the tables directly. The settings are
    // installed because resolve quotes titles from them.
    TextTablesTest() {
        ProductSettings::install(&settings_);
        TextTables::install(&nm::test::game_texts());
    }
    // Pass only a code the game has: language_texts returns null for others, as the test below
    // checks with "", and the result is dereferenced at once.
    static const LanguageTexts& lang(std::string_view code) { return *language_texts(code); }

    nm::test::ScopedContext context_;
    ProductSettings settings_ = settings();
};

// Screens address their texts by position, so a table of a different length in one language would
// leave some texts unwritten or shift them. English is the yardstick for the size.
TEST_F(TextTablesTest, EveryLanguageFillsTheSamePositions) {
    for (const LanguageTexts* l : languages()) {
        for (std::size_t t = 0; t < tables::kCount; ++t) {
            EXPECT_EQ(l->tables[t].size(), lang("Eng").tables[t].size())
                << l->code << " table " << t;
        }
    }
    // The index is the language's place in the list, with -1 for no match.
    EXPECT_EQ(language_index("Eng"), 0);
    EXPECT_EQ(language_index("Fra"), 3);
    EXPECT_EQ(language_index("fra"), -1) << "codes are case-sensitive";
    EXPECT_EQ(language_texts(""), nullptr);
    EXPECT_EQ(lang("Ukr").label(), "Мова: Українська");
}

// The capitals are part of the expected text: in Ukrainian the menu, maze and home labels are
// upper case while settings, info and shop are not. English has capitals in the shop too.
TEST_F(TextTablesTest, UkrainianLoadingLabelDiffersBetweenScreens) {
    const LanguageTexts& ukr = lang("Ukr");
    EXPECT_EQ(ukr.tables[tables::MainMenu][5].text, "ЗАВАНТАЖЕННЯ...");
    EXPECT_EQ(ukr.tables[tables::Maze][3].text, "ЗАВАНТАЖЕННЯ...");
    EXPECT_EQ(ukr.tables[tables::Home][0].text, "ЗАВАНТАЖЕННЯ...");
    EXPECT_EQ(ukr.tables[tables::Settings][4].text, "Завантаження...");
    EXPECT_EQ(ukr.tables[tables::Info][8].text, "Завантаження...");
    EXPECT_EQ(ukr.tables[tables::Shop][tables::kShopLoading].text, "Завантаження...");
    EXPECT_EQ(lang("Eng").tables[tables::Shop][tables::kShopLoading].text, "LOADING...");
}

TEST_F(TextTablesTest, SequelLineQuotesTheSequelTitle) {
    EXPECT_EQ(resolve(lang("Eng").tables[tables::Rescue][2], lang("Eng")),
              "The adventure will continue in 'sequel Eng'");
    EXPECT_EQ(resolve(lang("Ukr").tables[tables::Rescue][2], lang("Ukr")),
              "Пригода продовжиться в \n'sequel Ukr'");
    EXPECT_EQ(resolve(lang("Fra").tables[tables::MainMenu][2], lang("Fra")), "title Fra");
    EXPECT_EQ(resolve(lang("Esp").tables[tables::MainMenu][1], lang("Esp")), "subtitle Esp");
    // No value means the position is to be left alone: the same entry 7 of the Info table keeps
    // "built 7" in ScreensApplyTheStoredLanguage.
    EXPECT_EQ(resolve(lang("Esp").tables[tables::Info][7], lang("Esp")), std::nullopt);
}

// No entry of another language is left as the English one reads, but a word both share.
TEST_F(TextTablesTest, NoEntryIsLeftInEnglish) {
    for (const char* code : {"Ukr", "Esp", "Fra"}) {
        for (const auto& [name, text] : lang(code).entries()) {
            // The one pair that may match. Entries are compared by name, not by position, so the
            // message can say which one was left untranslated.
            const bool shared = std::string_view(code) == "Esp" && name == "settings.no";
            EXPECT_TRUE(shared || text != lang("Eng").text(name))
                << code << " " << name << " still reads \"" << text << "\"";
        }
    }
}

// A translator's slip in one file stops the start with the file and the entry named; the
// other files are the game's own.
TEST(TextFiles, AMissingExtraOrMalformedEntryNamesTheFileAndTheEntry) {
    struct Case {
        // Names the language file to damage; edit changes its parsed JSON in place, and message is
        // the part of the error text that must appear.
        const char* code;
        std::function<void(nlohmann::json&)> edit;
        std::string message;
    };
    // Removing a whole section is reported through an entry in it, as "intro.line1" shows. The
    // "deth" case adds a misspelt key but keeps "death", so the extra key is the sole mistake.
    // Replacing the document by an array leaves no entry to name, so that message speaks of the
    // file alone.
    const std::vector<Case> cases{
        {"Ukr", [](auto& j) { j["maze"].erase("death"); },
         "Ukr.json: entry \"maze.death\": missing"},
        {"Esp", [](auto& j) { j.erase("intro"); }, "Esp.json: entry \"intro.line1\": missing"},
        {"Fra", [](auto& j) { j["maze"]["deth"] = "x"; },
         "Fra.json: entry \"maze.deth\": not an entry of the game"},
        {"Eng", [](auto& j) { j["credits"] = "x"; },
         "Eng.json: entry \"credits\": not an entry of the game"},
        {"Eng", [](auto& j) { j["shop"]["map"] = ""; },
         "Eng.json: entry \"shop.map\": must be a non-empty text"},
        {"Ukr", [](auto& j) { j["menu"]["hint"] = 5; },
         "Ukr.json: entry \"menu.hint\": must be a non-empty text"},
        {"Esp",
         [](auto& j) {
             j["home"]["leave"] = {{"text", "Salir"}};
         },
         "Esp.json: entry \"home.leave\": must be a non-empty text"},
        {"Fra", [](auto& j) { j = nlohmann::json::array(); },
         "Fra.json: the file must hold a JSON object"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps one case's damaged file from reaching the next.
        nm::test::ScratchFolder folder;
        fs::path dir;
        for (const char* code : kLanguages) {
            nlohmann::json j =
                nm::read_json_file(fs::path("config/texts") / (std::string(code) + ".json"), "");
            // Compared as string_view because == on two const char* would compare addresses, not
            // characters.
            if (std::string_view(code) == c.code) {
                c.edit(j);
            }
            // Every write goes to the same folder, so dir has the same value after each turn.
            dir = folder.write(std::string(code) + ".json", j.dump()).parent_path();
        }
        try {
            (void)TextTables::load(dir);
            // Reached only if load returned without throwing; otherwise a missing error would pass
            // unnoticed.
            ADD_FAILURE() << c.message << ": loaded";
        } catch (const nm::DataError& e) {
            // A search rather than an exact match, so the error may carry more text around the
            // expected part.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Three of the four files are absent, and the error is expected to name Ukr.json.
TEST(TextFiles, AMissingFileIsNamed) {
    nm::test::ScratchFolder folder;
    const fs::path dir =
        folder.write("Eng.json", nm::read_json_file("config/texts/Eng.json", "").dump())
            .parent_path();
    try {
        (void)TextTables::load(dir);
        ADD_FAILURE() << "loaded without Ukr.json";
    } catch (const nm::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Ukr.json"), std::string::npos) << e.what();
    }
}

TEST_F(Localization, ScreensApplyTheStoredLanguage) {
    open(screen(tables::Info, 9), "Fra");
    EXPECT_EQ(text(0), "L'armure peut vous sauver des araignées");
    EXPECT_EQ(text(6), "Il y a un endroit où vous pouvez trouver une arme");
    EXPECT_EQ(text(7), "built 7") << "element 7 is left as the screen shows it";
    EXPECT_EQ(text(8), "CHARGEMENT...");
}

TEST_F(Localization, MazeTableWritesTheSameHintTwiceAndAnEmptyText) {
    open(screen(tables::Maze, 8), "Esp");
    // An empty text is written over "built 4" here, unlike position 7 of the Info table, which is
    // left untouched.
    EXPECT_EQ(text(4), "");
    EXPECT_EQ(text(2), text(5));
    EXPECT_EQ(text(7), "¡Necesitas mejorar tu salud!");
}

// An unrecognised code: the rescue ending and the maze fall back to English, the other screens
// keep what they were built with.
TEST_F(Localization, UnrecognisedCodeFallsBackOnlyWhereTheTableSays) {
    struct Case {
        int table;
        int count;
        std::string first;
    };
    for (const Case& c :
         {Case{tables::Rescue, 4, "You have escaped the maze!"},
          Case{tables::Maze, 8, "You are killed!"}, Case{tables::MainMenu, 6, "built 0"},
          Case{tables::Home, 3, "built 0"}, Case{tables::Settings, 5, "built 0"},
          Case{tables::Info, 9, "built 0"}, Case{tables::Shop, 8, "built 0"}}) {
        // No code at all, a known code in the wrong case and a language's full name: none of them
        // is matched loosely.
        for (const std::string code : {"", "eng", "English"}) {
            // Each combination gets a new scene, so "built 0" cannot be left over from an earlier
            // code.
            open(screen(c.table, c.count), code);
            EXPECT_EQ(text(0), c.first) << "table " << c.table << " code \"" << code << "\"";
        }
    }
}

TEST_F(Localization, ShortListStopsWhereItEnds) {
    // Two texts against a table of five positions: the two are filled and the remaining entries
    // are passed over.
    open(screen(tables::Settings, 2), "Ukr");
    EXPECT_EQ(text(0), "Змінити");
    EXPECT_EQ(text(1), "Очистити прогрес");
}

// The menu rewrites its first five elements every frame; its loading label keeps the language
// it was created with.
TEST_F(Localization, MainMenuRefreshesAllButItsLoadingLabel) {
    open(screen(tables::MainMenu, 6), "Ukr");
    EXPECT_EQ(text(3), "Час втечі: ");
    EXPECT_EQ(text(5), "ЗАВАНТАЖЕННЯ...");
    // Changes the preference without reloading the scene, so whatever turns Spanish after the next
    // frame was rewritten by the menu itself, and text 5 shows what was not.
    store_.set_string(keys::Language, "Esp");
    runtime_->frame(1.0 / 60.0);
    EXPECT_EQ(text(0), "Deberías leer estol)");
    EXPECT_EQ(text(2), "title Esp");
    EXPECT_EQ(text(4), "horas.");
    EXPECT_EQ(text(5), "ЗАВАНТАЖЕННЯ...");
}

TEST_F(Localization, OtherScreensApplyOnlyWhenCreatedOrAsked) {
    open(screen(tables::Home, 3), "Eng");
    store_.set_string(keys::Language, "Fra");
    runtime_->frame(1.0 / 60.0);
    // The frame alone changes nothing; the text turns French once UpdateLng is called.
    EXPECT_EQ(text(2), "Leave home");
    runtime_->scene().find("Lng")->get_component<languageManagement>()->UpdateLng();
    EXPECT_EQ(text(2), "Quitter la maison");
}

TEST_F(Localization, IntroLinesFollowTheLanguageEveryFrameInEnglishByDefault) {
    open(R"({"name": "Intro", "objects": [
        {"name": "T0", "components": [{"type": "Text", "text": "built"}]},
        {"name": "T1", "components": [{"type": "Text", "text": "built"}]},
        {"name": "Panel", "components": [{"type": "IntroTextManagement",
                                          "introText": ["T0", "T1"]}]}]})",
         "Ukr");
    EXPECT_EQ(text(1), "Ви перший піддослідний");
    // The lines already read Ukrainian, so this shows that an unknown code brings back English
    // rather than keeping the last text.
    store_.set_string(keys::Language, "??");
    runtime_->frame(1.0 / 60.0);
    EXPECT_EQ(text(1), "You are the first experimental.");
    EXPECT_EQ(text(0), "The government has developed a special quest to train new super-soldiers.");
}

// Labels that name their entry in a scene file: each names one every language file holds, so no
// scene stops the game for a misspelt name.
TEST(EntryTexts, EveryLabelInTheScenesNamesAnEntryOfEveryLanguage) {
    std::vector<std::string> named;
    // A std::function rather than auto, because the lambda calls itself by name and so needs a
    // declared type.
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "EntryText") {
                // A label without "entry" is collected as an empty name, which then fails the
                // lookup below instead of being skipped.
                named.push_back(j.value("entry", ""));
            }
            // The walk goes on into a label's own values too, so labels are found at any depth,
            // such as under "children".
            for (const auto& [key, value] : j.items()) {
                walk(value);
            }
        } else if (j.is_array()) {
            for (const auto& value : j) {
                walk(value);
            }
        }
    };
    // The paths are relative, so the tests must run from the directory that holds "scenes" and
    // "config"; a missing "scenes" throws here.
    for (const auto& file : fs::recursive_directory_iterator("scenes")) {
        if (file.path().extension() == ".json") {
            walk(nm::read_json_file(file.path(), "a scene"));
        }
    }
    // Without this, a walk that found nothing would let the loops below pass with nothing checked.
    ASSERT_FALSE(named.empty()) << "the walk found no label";
    for (const char* code : kLanguages) {
        const nlohmann::json doc =
            nm::read_json_file(fs::path("config/texts") / (std::string(code) + ".json"), "texts");
        for (const std::string& name : named) {
            const auto dot = name.find('.');
            // The name splits at its first dot: "shop.map" is key "map" in section "shop", while a
            // name with no dot is looked up at the top level. The section is tested before it is
            // indexed because doc is const, and operator[] on a const JSON object must not be
            // given a missing key.
            const bool held = dot == std::string::npos
                                  ? doc.contains(name)
                                  : doc.contains(name.substr(0, dot)) &&
                                        doc[name.substr(0, dot)].contains(name.substr(dot + 1));
            EXPECT_TRUE(held) << code << ": " << name;
        }
    }
}

} // namespace
