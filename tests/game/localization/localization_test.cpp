// The text tables and how a screen applies them: the stored language, the fallbacks for an
// unrecognised code, the main menu's per-frame refresh and a list shorter than its table.

#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/localization/IntroTextManagement.h"
#include "game/localization/languageManagement.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>

namespace {

// Small scenes are built whose texts start as "built 0", "built 1" and so on, so an element left
// alone can be told from a translated one. The Localization fixture stores a language code, loads
// such a scene and runs a frame; its tests then read the texts, some after changing the code or
// calling UpdateLng(). settings() makes titles out of each code, such as "title Fra", and these
// must be installed before a table line that quotes them is resolved. The TextTables tests read
// the tables directly, without a scene.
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
        // Each object ends in a comma because the "Lng" object follows them, even when count is 0.
        objects += R"({"name": ")" + n + R"(", "components": [{"type": "Text", "text": "built )" +
                   std::to_string(i) + R"("}]},)";
        // The comma goes before each name but the first: a count of 2 gives "T0", "T1".
        names += (i > 0 ? ", \"" : "\"") + n + "\"";
    }
    // Object Ti stands at position i of arrA, so text(i) in a test reads what entry i of the table
    // did.
    return R"({"name": "Screen", "objects": [)" + objects +
           R"({"name": "Lng", "components": [{"type": "languageManagement", "scene": )" +
           std::to_string(table) + R"(, "arrA": [)" + names + "]}]}]}";
}

class Localization : public ::testing::Test {
protected:
    // folder_ is declared before store_, so it already exists when this initializer asks it for a
    // path.
    Localization() : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite") {
        context_.use(&store_);
        ProductSettings::install(&settings_);
    }

    // Opens a screen with "Language" = code and runs one frame.
    void open(const std::string& scene_json, const std::string& code) {
        // The code must be stored before the scene loads, since some screens apply the language
        // only when they are created.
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
    std::unique_ptr<nm::Runtime> runtime_;
};

TEST(TextTables, EveryLanguageFillsTheSamePositions) {
    for (const LanguageTexts* lang : languages()) {
        for (std::size_t t = 0; t < tables::kCount; ++t) {
            // Entries are matched to a screen's texts by position, so each language is measured
            // against English; a shorter table would leave its last elements untranslated.
            EXPECT_EQ(lang->tables[t].size(), texts_Eng().tables[t].size())
                << lang->code << " table " << t;
        }
    }
    EXPECT_EQ(language_index("Eng"), 0);
    EXPECT_EQ(language_index("Fra"), 3);
    EXPECT_EQ(language_index("fra"), -1) << "codes are case-sensitive";
    // An unknown code gives null here, not English. Whether a screen then falls back is settled
    // table by table.
    EXPECT_EQ(language_texts(""), nullptr);
}

TEST(TextTables, UkrainianLoadingLabelDiffersBetweenScreens) {
    const LanguageTexts& ukr = texts_Ukr();
    EXPECT_EQ(ukr.tables[tables::MainMenu][5].text, "ЗАВАНТАЖЕННЯ...");
    EXPECT_EQ(ukr.tables[tables::Maze][3].text, "ЗАВАНТАЖЕННЯ...");
    EXPECT_EQ(ukr.tables[tables::Home][0].text, "ЗАВАНТАЖЕННЯ...");
    // The label is a separate entry on each screen. Sharing one string among them would change the
    // capitals on half of the six checked here.
    EXPECT_EQ(ukr.tables[tables::Settings][4].text, "Завантаження...");
    EXPECT_EQ(ukr.tables[tables::Info][8].text, "Завантаження...");
    EXPECT_EQ(ukr.tables[tables::Shop][tables::kShopLoading].text, "Завантаження...");
    EXPECT_EQ(texts_Eng().tables[tables::Shop][tables::kShopLoading].text, "LOADING...");
}

TEST(TextTables, SequelLineQuotesTheSequelTitle) {
    // This test has no fixture, so it opens its own context before installing settings.
    const nm::test::ScopedContext context;
    const ProductSettings s = settings();
    ProductSettings::install(&s);
    EXPECT_EQ(resolve(texts_Eng().tables[tables::Rescue][2], texts_Eng()),
              "The adventure will continue in 'sequel Eng'");
    EXPECT_EQ(resolve(texts_Ukr().tables[tables::Rescue][2], texts_Ukr()),
              "Пригода продовжиться в \n'sequel Ukr'");
    EXPECT_EQ(resolve(texts_Fra().tables[tables::MainMenu][2], texts_Fra()), "title Fra");
    EXPECT_EQ(resolve(texts_Esp().tables[tables::MainMenu][1], texts_Esp()), "subtitle Esp");
    // nullopt means the element is not to be written, which differs from an entry holding an empty
    // text.
    EXPECT_EQ(resolve(texts_Esp().tables[tables::Info][7], texts_Esp()), std::nullopt);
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
    // The element started as "built 4", so an empty entry is written like any other and clears it.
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
        // No code at all, a known code in the wrong case, and a language's full name: none is
        // matched loosely.
        for (const std::string code : {"", "eng", "English"}) {
            // open() makes a new runtime each time, so "built 0" cannot be left over from the
            // round before.
            open(screen(c.table, c.count), code);
            EXPECT_EQ(text(0), c.first) << "table " << c.table << " code \"" << code << "\"";
        }
    }
}

TEST_F(Localization, ShortListStopsWhereItEnds) {
    // The Settings table has an entry 4 at least, but the list holds two texts, so applying it
    // must stop after element 1.
    open(screen(tables::Settings, 2), "Ukr");
    EXPECT_EQ(text(0), "Change");
    EXPECT_EQ(text(1), "Очистити прогрес");
}

// The menu rewrites its first five elements every frame; its loading label keeps the language
// it was created with.
TEST_F(Localization, MainMenuRefreshesAllButItsLoadingLabel) {
    open(screen(tables::MainMenu, 6), "Ukr");
    EXPECT_EQ(text(3), "Час втечі: ");
    EXPECT_EQ(text(5), "ЗАВАНТАЖЕННЯ...");
    store_.set_string(keys::Language, "Esp");
    // One plain frame with no call to UpdateLng(), so the new texts come from the menu's own
    // refresh.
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
    // A frame has passed with "Fra" stored and the text is still English; only the explicit call
    // below changes it.
    EXPECT_EQ(text(2), "Leave home");
    runtime_->scene().find("Lng")->get_component<languageManagement>()->UpdateLng();
    EXPECT_EQ(text(2), "Quitter la maison");
}

TEST_F(Localization, IntroLinesFollowTheLanguageEveryFrameInEnglishByDefault) {
    // The texts are named T0 and T1 so that text() finds them in this hand-written scene too.
    open(R"({"name": "Intro", "objects": [
        {"name": "T0", "components": [{"type": "Text", "text": "built"}]},
        {"name": "T1", "components": [{"type": "Text", "text": "built"}]},
        {"name": "Panel", "components": [{"type": "IntroTextManagement",
                                          "introText": ["T0", "T1"]}]}]})",
         "Ukr");
    EXPECT_EQ(text(1), "Ви перший піддослідний");
    store_.set_string(keys::Language, "??");
    runtime_->frame(1.0 / 60.0);
    EXPECT_EQ(text(1), "You are the first experimental.");
    EXPECT_EQ(text(0), "The government has developed a special quest to train new super-soldiers.");
}

} // namespace
