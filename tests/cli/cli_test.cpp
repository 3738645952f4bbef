// The program as a user meets it: flags, exit codes and messages, broken files, and a store
// that survives being killed mid-write.

#include "tests/cli/cli_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = nm::test::GameResult;
using nm::test::Cli;
using nm::test::slurp;
using nm::test::write_file;

// A bad command line ends with code 2 and its reason on stderr. The message is looked for as a
// part of stderr, so a case may give just the start of it: "1280" is checked together with the
// quoted value, "0x720" without it.
TEST_F(Cli, BadArgumentsExitTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "x"}, "--scene needs a whole number"},
        {{"--headless", "--scene", "42"}, "no scene with that index"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N (or a --script)"},
        {{"--headless", "--frames", "0"}, "--frames needs a whole number of at least 1"},
        {{"--window", "1280"}, "--window needs a size WxH, got \"1280\""},
        {{"--window", "0x720"}, "--window needs a size WxH"},
        {{"--window", "1280x720x3"}, "--window needs a size WxH"},
        {{"--safe-area", "10,0,0"}, "--safe-area needs four insets L,T,R,B, got \"10,0,0\""},
        {{"--safe-area", "10,0,-1,0"}, "--safe-area needs four insets"},
        {{"--safe-area", "10,,0,0"}, "--safe-area needs four insets"},
        {{"--notch", "wide"}, "--notch needs a whole number of at least 0"},
        {{"--autoplay", "--script", "a.scn"}, "--autoplay plays its own script"},
        {{"--autoplay", "--frames", "5"}, "--autoplay plays its own script"},
        {{"--frame-stats", "-1"}, "--frame-stats needs a whole number of at least 0"},
        // An empty path is no file; SQLite would make a throw-away store of it.
        {{"--headless", "--prefs", ""}, "--prefs needs a file path"},
        {{"--headless", "--script", ""}, "--script needs a file path"},
        {{"--headless", "--log", ""}, "--log needs a file path"},
        {{"--headless", "--settings", ""}, "--settings needs a file path"},
        {{"--headless", "--frames", "1", "--screenshot", ""}, "--screenshot needs a file path"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// --help (or -h) prints the whole command line on stdout and starts nothing, even beside flags
// that would start a run.
TEST_F(Cli, HelpPrintsEveryFlagAndExitsZero) {
    // The first element spells out its type because the list takes its element type from it; the
    // braced ones after it are then converted. In the last line --help comes after flags that
    // would start a run.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--scene", "1", "--help"}}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 0) << args[0] << r.err;
        // rfind with position 0 can match at the very start and nowhere else, so this is a test
        // for a prefix: 0 when the output begins with the usage line, npos otherwise.
        EXPECT_EQ(r.out.rfind("usage: nightmaze ", 0), 0u) << r.out;
        for (const char* flag : {"--headless", "--prefs PATH", "--scene N", "--script FILE",
                                 "--dump-prefs", "--log FILE", "--screenshot PATH", "--frames N",
                                 "--settings FILE", "--window WxH", "--safe-area L,T,R,B",
                                 "--notch PX", "--autoplay", "--frame-stats WARMUP", "--help"}) {
            EXPECT_NE(r.out.find(flag), std::string::npos) << flag << " missing from\n" << r.out;
        }
    }
}

TEST_F(Cli, BadScriptLinesExitTwoNamingTheLine) {
    struct Case {
        std::string script;
        std::string message;
    };
    // Two of the numbers sit just past a type's range: 1e39 is above the largest float, about
    // 3.4e38, and 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits. Both must be
    // refused rather than converted.
    const std::vector<Case> cases{
        {"frames 1\nfram 2\n", "line 2: unknown command \"fram\""},
        {"frames -1\n", "line 1: frames: expected a count"},
        {"# comment\n\nexpect-pref a int x\n", "line 3: expect-pref: \"x\" is not a whole number"},
        {"key down Q\n", "line 1: key: expected a key"},
        {"expect-text \"open\n", "line 1: unterminated quoted word"},
        {"set-pref a float\n", "line 1: set-pref: wrong number of arguments"},
        {"call walls\n", "line 1: call: expected Class.method"},
        {"frames 1\ncall nothing.here\n", "line 2: call: no behaviour of class \"nothing\""},
        {"video-ready movie true\n", "line 1: video-ready: no placement \"movie\""},
        {"scene 99\n", "line 1: scene: no scene with index 99"},
        {"frames 1\naxis Horizontal 2\n", "line 2: axis: expected a number from -1 to 1"},
        {"drag \"TouchField\" 1e39 0 1\n", "line 1: drag: expected a number, got \"1e39\""},
        {"frames 1\n\nframes 4294967296\n", "line 3: frames: expected a count"},
        {"quit\nframes 1\n", "line 2: frames: the game has already quit (line 1)"},
        {"seconds -1\n", "line 1: seconds: expected a number of seconds from 0"},
        {"seconds 1e30\n", "line 1: seconds: expected a number of seconds from 0 to 35791394"},
    };
    for (const auto& c : cases) {
        const Result r = run(headless(c.script));
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " -> " << r.err;
    }
}

TEST_F(Cli, FailedExpectationsExitOneAndSayWhat) {
    const Result r = run(headless("set-pref money int 5\nexpect-pref money int 6\n"
                                  "expect-pref-missing money\nexpect-scene 0\n"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("FAIL line 2: expect-pref money int 6: expected int 6, got int 5"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("FAIL line 3: expect-pref-missing money: expected missing, got int 5"),
              std::string::npos)
        << r.out;
    // The store still holds money from the run above, which does not matter to this script. The
    // count in "ok: 1 expectations" is that of the script's expect lines.
    const Result ok = run(headless("expect-scene 0\n"));
    EXPECT_EQ(ok.code, 0);
    EXPECT_NE(ok.out.find("ok: 1 expectations"), std::string::npos) << ok.out;
}

// The windowed loop feeds its own fingers and leaves the script's alone: a drag on the stick
// walks the player as far as it does headless.
TEST_F(Cli, AScriptedDragActsInAWindowAsHeadless) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display for a window";
    }
    // The first expectation pins the starting point, so the second one measures the drag alone: z
    // goes from 351.9 to about 347.0, some 4.9 units, while x stays at 83.2.
    auto args = headless("frames 1\ntap \"StartOk\"\nframes 30\n"
                         "expect-position \"Player\" 83.2 _ 351.9 0.01\n"
                         "drag \"Stick\" 0 -5 60\nframes 5\n"
                         "expect-position \"Player\" 83.2 _ 347.0 0.1\n");
    args.insert(args.end(), {"--scene", "1"});
    const Result headless_run = run(args);
    EXPECT_EQ(headless_run.code, 0) << headless_run.out << headless_run.err;
    // What is left is the same command line without its first argument, so the two runs differ in
    // the window alone.
    args.erase(args.begin()); // --headless
    // Both runs must start from an empty store; otherwise the second would begin with what the
    // first one saved.
    fs::remove(dir_ / "prefs.sqlite");
    const Result windowed = run(args);
    EXPECT_EQ(windowed.code, 0) << windowed.out << windowed.err;
    EXPECT_NE(windowed.out.find("ok: 2 expectations"), std::string::npos) << windowed.out;
}

// The frames after the warm-up are timed; only a window has drawing to report.
TEST_F(Cli, FrameStatsCountTheFramesAfterTheWarmUp) {
    // The script asks for 4 + 6 = 10 frames; with 4 as warm-up, 6 are left to be timed.
    auto args = headless("frames 4\nframes 6\n");
    args.insert(args.end(), {"--scene", "1", "--frame-stats", "4"});
    const Result headless_run = run(args);
    ASSERT_EQ(headless_run.code, 0) << headless_run.err;
    EXPECT_NE(
        headless_run.out.find("frame-stats: 6 frames after 4 warm-up: update+physics median "),
        std::string::npos)
        << headless_run.out;
    // The search covers the whole of stdout, so no other line of a headless run may contain
    // "render" either.
    EXPECT_EQ(headless_run.out.find("render"), std::string::npos) << headless_run.out;
    // The headless half has been checked by now, so a machine without a display gives up the
    // window half and nothing more.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display for a window";
    }
    args.erase(args.begin()); // --headless
    fs::remove(dir_ / "prefs.sqlite");
    const Result windowed = run(args);
    ASSERT_EQ(windowed.code, 0) << windowed.err;
    EXPECT_NE(windowed.out.find("frame-stats: 6 frames after 4 warm-up"), std::string::npos)
        << windowed.out;
    EXPECT_NE(windowed.out.find("; render median "), std::string::npos) << windowed.out;
}

// In the background no frame runs, whatever the script asks, as on a phone: the frames it asks
// for there are not frames of the game.
TEST_F(Cli, ScriptedFramesDoNotRunInTheBackground) {
    // If background frames ran, the 10 asked for there would be counted too and the report would
    // say at least 16 frames after the warm-up instead of 6. The second asked for there would add
    // still more.
    auto args = headless("frames 4\napp background\nframes 10\nseconds 1\napp foreground\n"
                         "frames 6\n");
    args.insert(args.end(), {"--scene", "1", "--frame-stats", "4"});
    const Result r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("frame-stats: 6 frames after 4 warm-up"), std::string::npos) << r.out;
}

// Closing the window (SDL turns SIGTERM into the same quit event) during a run quits as the
// menu's quit button does: the quit callbacks save the health and the store is flushed.
TEST_F(Cli, ClosingTheWindowQuitsThroughTheGamesQuit) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display for a window";
    }
    const std::string prefs = (dir_ / "prefs.sqlite").string();
    const fs::path log = dir_ / "log.txt";
    // Started without run(), because the process id is needed to signal the program while it
    // plays. The log is how the test learns that the scene is up.
    const pid_t pid = start({"--prefs", prefs, "--scene", "1", "--log", log.string()});
    // Looks at the log up to 600 times, 50 ms apart, so about 30 seconds at the longest. If the
    // line never comes the test goes on, and the checks below decide.
    for (int i = 0; i < 600 && nm::test::slurp(log).find("scene: loaded 1") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Gives the game's loop some time to run in the scene after the log line has appeared, so that
    // the quit arrives during play.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const Result closed = finish(pid);
    EXPECT_EQ(closed.code, 0) << closed.err;
    EXPECT_NE(nm::test::slurp(log).find("event: app.quit"), std::string::npos);
    // headless() names the same store as the windowed run, so this second process reads what the
    // first one left on disk. Value1 at 100 marks that "Health" holds the health.
    const Result r = run(headless("expect-pref Value1 int 100\nexpect-pref Value int 1\n"));
    EXPECT_EQ(r.code, 0) << r.out;
}

// Broken data ends with code 3, apart from the 2 of a bad command line or script. Each case
// damages one file in its own copy of the data.
TEST_F(Cli, BrokenDataFilesExitThreeNamingFileAndField) {
    // Puts a folder where the file should be.
    const std::string kFolder = "<folder>";
    struct Case {
        std::string file;
        std::string text;
        std::string args; // "scene" loads scene 1, "settings" only starts
        std::string message;
    };
    // 1e400 is past what a double holds, so the JSON reader itself refuses it and no field is
    // named. 1e39 fits a double but not a float, so it gets through parsing and is refused later
    // under its field. The Esp.json text lacks the proper "language" as well, yet the stray
    // "languag" is what is reported.
    const std::vector<Case> cases{
        {"scenes/1_maze.json", "{\"objects\": [", "scene", "1_maze.json: not valid JSON"},
        {"scenes/1_maze.json",
         R"({"objects": [{"name": "W", "components": [{"type": "walls", "skyDayy": []}]}]})",
         "scene", "1_maze.json: object \"W\": component \"walls\": unknown field \"skyDayy\""},
        {"scenes/1_maze.json", R"({"objects": [{"name": "W", "components": [{"type": "wals"}]}]})",
         "scene", "object \"W\": unknown component type \"wals\""},
        {"scenes/1_maze.json",
         R"({"objects": [{"name": "W", "components": [{"type": "walls", "skyDay": "day"}]}]})",
         "scene", "field \"skyDay\": expected a list"},
        {"scenes/1_maze.json", R"({"environment": {"fog": {"end": "far"}}, "objects": []})",
         "scene", "1_maze.json: environment.fog.end: expected a number a float holds, got \"far\""},
        {"scenes/1_maze.json", R"({"environment": {"fgo": false}, "objects": []})", "scene",
         "1_maze.json: environment.fgo: unknown entry"},
        {"scenes/1_maze.json",
         R"({"environment": {"skies": {"day": {}, "night": {"kind": "night"}}},
             "objects": [{"name": "W", "components": [{"type": "walls", "skyNight": ["nigth"]}]}]})",
         "scene", "field \"skyNight\": no sky named \"nigth\" in the scene's environment"},
        {"scenes/catalogue.json", R"({"scenes": [{"index": 0}]})", "start",
         "catalogue.json: each entry of \"scenes\" needs"},
        {"config/settings.json", "{}", "start", "settings.json: field \"titles\": missing"},
        {"scenes/catalogue.json", R"({"scenes": [{"index": 1e400}]})", "start",
         "catalogue.json: not valid JSON"},
        {"scenes/catalogue.json", R"({"scenes": [{"index": -1, "name": "a", "file": "a"}]})",
         "start", "catalogue.json: each entry of \"scenes\" needs"},
        {"config/settings.json", R"({"titles": 1e400})", "start", "settings.json: not valid JSON"},
        {"config/settings.json", kFolder, "start", "settings.json: is a folder"},
        {"scenes/catalogue.json", kFolder, "start", "catalogue.json: is a folder"},
        {"scenes/1_maze.json", kFolder, "scene", "1_maze.json: is a folder"},
        // As strict as the components' fields: no key is ignored, no number overflows.
        {"scenes/1_maze.json", R"({"objects": [{"include": "parts/none.json", "when": 1}]})",
         "scene", R"(1_maze.json: include "parts/none.json": unknown entry "when")"},
        {"scenes/1_maze.json", R"({"objects": [{"name": "B", "components": [{"type": "Button",
             "onClick": [{"object": "B", "handler": "Button.x", "args": 1}]}]}]})",
         "scene",
         R"(1_maze.json: object "B": component "Button": field "onClick": unknown entry "args")"},
        {"scenes/1_maze.json", R"({"name": 1.5, "objects": []})", "scene",
         R"(1_maze.json: "name" must be a string, got 1.5)"},
        {"scenes/1_maze.json", R"({"environment": {"fog": {"end": 1e39}}, "objects": []})", "scene",
         "1_maze.json: environment.fog.end: expected a number a float holds, got 1e+39"},
        {"scenes/1_maze.json", R"({"environment": {"ambient": [0, -1e39, 0]}, "objects": []})",
         "scene", "1_maze.json: environment.ambient: expected [r, g, b] (numbers a float holds)"},
        {"scenes/catalogue.json",
         R"({"scenes": [{"index": 0, "name": "a", "file": "0_main_menu.json"}], "start": 1})",
         "start", R"(catalogue.json: unknown entry "start")"},
        {"scenes/catalogue.json",
         R"({"scenes": [{"index": 0, "name": "a", "file": "0_main_menu.json", "fiel": "b"}]})",
         "start", R"(catalogue.json: scene 0: unknown entry "fiel")"},
        {"config/texts/Ukr.json", R"({"language": "Мова"})", "start",
         "Ukr.json: entry \"captions.ahead\": missing"},
        {"config/texts/Esp.json", R"({"languag": "Idioma"})", "start",
         "Esp.json: entry \"languag\": not an entry of the game"},
        {"config/texts/Fra.json", kFolder, "start", "Fra.json: is a folder"},
    };
    for (const auto& c : cases) {
        const fs::path root = copy_data();
        if (c.text == kFolder) {
            // The file has to go first: a folder cannot be made under a name that a regular file
            // holds.
            fs::remove(root / c.file);
            fs::create_directories(root / c.file);
        } else {
            write_file(root / c.file, c.text);
        }
        // A broken maze file needs a script that loads scene 1; the files read at start-up need no
        // more than one frame. The variable points the program at the damaged copy.
        const Result r = run(headless(c.args == "scene" ? "scene 1\n" : "frames 1\n"),
                             {"NIGHTMAZE_DATA=" + root.string()});
        EXPECT_EQ(r.code, 3) << c.file << ": " << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The next copy_data() uses the same path and would fail on files already there; it would
        // also carry this case's damage along.
        fs::remove_all(root);
    }
}

// A data variable set but empty is no folder: the game finds its data as if it were unset, also
// when started from a folder that holds none.
TEST_F(Cli, AnEmptyDataVariableCountsAsUnset) {
    // The working folder belongs to the whole test process, so it is kept and put back as soon as
    // the run is over, before TearDown() removes dir_.
    const fs::path was = fs::current_path();
    fs::current_path(dir_);
    const Result r = run(headless("scene 1\nframes 2\nexpect-scene 1\n"), {"NIGHTMAZE_DATA="});
    fs::current_path(was);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("ok: 1 expectations"), std::string::npos) << r.out;
}

// The prices and rewards are data: a changed economy file changes what the shop charges and
// shows, what a pickup gives and what a bag grants; a bad figure stops the game naming it.
TEST_F(Cli, TheEconomyFileSetsPricesAndRewards) {
    // The copy serves the whole test: the changed economy file is written into it once, then
    // overwritten by each bad one, and removed for the last run.
    const fs::path root = copy_data();
    auto economy = nlohmann::json::parse(slurp(root / "config" / "economy.json"));
    economy["shop"]["barrels"] = {{"price", 100}, {"skill", 1}};
    economy["pickups"]["coinLot"]["coins"] = 7;
    economy["store"]["small_bag"] = {{"coins", 11}, {"skill", 13}};
    write_file(root / "config" / "economy.json", economy.dump());
    const std::vector<std::string> env{"NIGHTMAZE_DATA=" + root.string()};
    // The figures follow from the new file. 150 coins less 100 for the barrel leave 50, with 1
    // skill point; the small bag adds 11 and 13, giving 61 and 14; the coin lot adds 7, giving 68.
    Result r = run(headless("scene 6\nset-pref money int 150\nframes 1\n"
                            "expect-text \"Price_barels\" \"100\"\n"
                            "tap \"Goods_barels\"\nexpect-pref money int 50\n"
                            "expect-pref skill int 1\npurchase small_bag\n"
                            "expect-pref money int 61\nexpect-pref skill int 14\n"
                            "scene 1\nframes 1\ntap \"StartOk\"\nautopilot to \"coinlot1\"\n"
                            "frames 2\nexpect-pref money int 68\n"),
                   env);
    EXPECT_EQ(r.code, 0) << r.out << r.err;

    struct Case {
        const char* group;
        const char* entry;
        // A braced list of pairs that begin with a string becomes a JSON object, so {{"price",
        // -1}, {"skill", 10}} is the entry just as the file would hold it.
        nlohmann::json value;
        std::string message;
    };
    // Each value replaces a whole entry. The faults are a figure below the range, a misspelt
    // field, a fraction, a number written as a string and an entry the game does not have.
    for (const Case& c : {
             Case{"shop",
                  "food",
                  {{"price", -1}, {"skill", 10}},
                  "economy.json: field \"shop.food.price\": must be a whole number from 0 to "
                  "999999999, got \"-1\""},
             Case{"shop",
                  "map",
                  {{"price", 180}, {"skil", 10}},
                  "economy.json: field \"shop.map.skil\": not a field of the game"},
             Case{"pickups",
                  "barrel",
                  {{"skill", 2}, {"health", 7.5}},
                  "economy.json: field \"pickups.barrel.health\": must be a whole number from 0 "
                  "to 100, got \"7.5\""},
             Case{"store",
                  "big_bag",
                  {{"coins", "1200"}, {"skill", 1500}},
                  "economy.json: field \"store.big_bag.coins\": must be a whole number"},
             Case{"store",
                  "huge_bag",
                  {{"coins", 1}, {"skill", 1}},
                  "economy.json: field \"store.huge_bag\": not a field of the game"},
         }) {
        // Starts again from the good figures. Were the faults to pile up, the bad food price could
        // stop the later runs before they reached their own fault.
        nlohmann::json bad = economy;
        bad[c.group][c.entry] = c.value;
        write_file(root / "config" / "economy.json", bad.dump());
        r = run(headless("frames 1\n"), env);
        EXPECT_EQ(r.code, 3) << c.entry;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // With the file gone there are no built-in prices to fall back on: the game stops with the
    // same code 3 and names the file.
    fs::remove(root / "config" / "economy.json");
    r = run(headless("frames 1\n"), env);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("economy.json"), std::string::npos) << r.err;
    fs::remove_all(root);
}

TEST_F(Cli, UnknownSettingsEntriesNameTheEntry) {
    // The copy is just the source of a good settings file; the runs below get theirs through
    // --settings, from dir_.
    const fs::path root = copy_data();
    const auto original = nlohmann::json::parse(slurp(root / "config" / "settings.json"));
    struct Case {
        nlohmann::json::json_pointer at;
        std::string field;
    };
    // The cases go from the top of the document down to single listings. "/ads/appid" differs from
    // the real entry in one capital, so names are compared with their case.
    const std::vector<Case> cases{
        {nlohmann::json::json_pointer("/theme"), "theme"},
        {nlohmann::json::json_pointer("/titles/Deu"), "titles.Deu"},
        {nlohmann::json::json_pointer("/titles/Eng/subtitel"), "titles.Eng.subtitel"},
        {nlohmann::json::json_pointer("/sequelTitle/Deu"), "sequelTitle.Deu"},
        {nlohmann::json::json_pointer("/links/helpPage"), "links.helpPage"},
        {nlohmann::json::json_pointer("/ads/appid"), "ads.appid"},
        {nlohmann::json::json_pointer("/products/huge_bag"), "products.huge_bag"},
        {nlohmann::json::json_pointer("/products/noads/prize"), "products.noads.prize"},
    };
    for (const auto& c : cases) {
        auto settings = original;
        // Assigning through a pointer creates the entry it names. The objects above it are in the
        // original already, so exactly one unknown entry is added: "/links/helpPage" gives "links"
        // one more member and leaves the others as they were.
        settings[c.at] = "x";
        write_file(dir_ / "settings.json", settings.dump());
        const Result r = run({"--headless", "--settings", (dir_ / "settings.json").string()});
        EXPECT_EQ(r.code, 3) << c.field;
        // The message uses the dotted path where the pointer has slashes: "/titles/Eng/subtitel"
        // must come back as titles.Eng.subtitel.
        EXPECT_NE(r.err.find("settings.json: field \"" + c.field + "\": unknown entry"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(Cli, BadSettingsValuesNameTheField) {
    const fs::path root = copy_data();
    auto settings = nlohmann::json::parse(slurp(root / "config" / "settings.json"));
    // Digits throughout, but five of them, so it is the length that fails.
    settings["ads"]["videoGameId"] = "12345";
    write_file(dir_ / "s1.json", settings.dump());
    Result r = run({"--headless", "--settings", (dir_ / "s1.json").string()});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("field \"ads.videoGameId\": must be a seven-digit number"),
              std::string::npos)
        << r.err;
    // Parsed anew so that the second file holds the bad link and not the short number as well; a
    // message about the link then cannot be mixed with the earlier fault.
    settings = nlohmann::json::parse(slurp(root / "config" / "settings.json"));
    settings["links"]["homePage"] = "file:///etc/passwd";
    write_file(dir_ / "s2.json", settings.dump());
    r = run({"--headless", "--settings", (dir_ / "s2.json").string()});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("field \"links.homePage\": must be an http or https address"),
              std::string::npos)
        << r.err;
}

TEST_F(Cli, GarbageStoreFileIsMovedAsideAndTheGameStartsFresh) {
    // With a fixed seed this generator gives the same sequence on each run, so a failure can be
    // repeated with the same 4096 bytes.
    std::mt19937 rng(7);
    std::string garbage(4096, '\0');
    for (auto& ch : garbage) {
        ch = static_cast<char>(rng());
    }
    write_file(dir_ / "prefs.sqlite", garbage);
    // The first line shows that nothing was read out of the garbage, the second that the new store
    // takes writes.
    const Result r = run(headless("expect-pref-missing money\nset-pref money int 3\n"));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("moved aside"), std::string::npos) << r.err;
    // The name's ending is left open and just its beginning is matched. The kept file must equal
    // the garbage byte for byte, so it was moved and not rewritten, and there must be exactly one.
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename().string().starts_with("prefs.sqlite.corrupt")) {
            EXPECT_EQ(slurp(e.path()), garbage);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
    // A third look at the same path: the store made in place of the garbage opens in a new process
    // and still has its value.
    EXPECT_EQ(run(headless("expect-pref money int 3\n")).code, 0);
}

TEST_F(Cli, DumpPrefsPrintsOneJsonLine) {
    // The keys are set out of order and with three types; the dump below comes from a second
    // process, so the values and their types have been through the disk.
    const Result r = run(headless("set-pref b float 0.5\nset-pref a int 2\nset-pref c string "
                                  "\"x y\"\n"));
    ASSERT_EQ(r.code, 0);
    // Asks for the dump twice, by the script's command and by the flag. The command's line comes
    // first and is the one taken apart below.
    std::vector<std::string> args = headless("dump-prefs\n");
    args.push_back("--dump-prefs");
    const Result d = run(args);
    ASSERT_EQ(d.code, 0) << d.err;
    std::istringstream lines(d.out);
    std::string first;
    std::getline(lines, first);
    const auto j = nlohmann::json::parse(first);
    EXPECT_EQ(j["a"]["type"], "int");
    EXPECT_EQ(j["a"]["value"], 2);
    EXPECT_EQ(j["b"]["type"], "float");
    // 0.5 has an exact binary form, so going through float, disk and text loses nothing.
    EXPECT_DOUBLE_EQ(j["b"]["value"].get<double>(), 0.5);
    EXPECT_EQ(j["c"]["value"], "x y");
    // --dump-prefs prints the same line again at exit.
    EXPECT_NE(d.out.find(first, first.size()), std::string::npos);
}

// Headless, nobody can take over: the demo plays the whole run from a fresh store, to the
// record, and the program ends.
TEST_F(Cli, AutoplayPlaysTheWholeRunHeadless) {
    // SetUp() has just emptied the folder, so this store does not exist yet and the demo starts
    // with nothing saved.
    const fs::path prefs = dir_ / "demo.sqlite";
    const Result r = run({"--headless", "--autoplay", "--prefs", prefs.string(), "--dump-prefs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("autoplay: the demo is over"), std::string::npos) << r.out;
    // The store as one line of JSON, the last thing printed.
    const std::string last = r.out.substr(r.out.rfind("\n{") + 1);
    // The text from the last line that opens with a brace is cut at its newline, which leaves the
    // JSON alone. Had no such line been found, npos + 1 would have wrapped to 0 and the whole
    // output would have been tried.
    const auto j = nlohmann::json::parse(last.substr(0, last.find('\n')));
    EXPECT_EQ(j["Record"]["value"], 59) << last;
}

TEST_F(Cli, KilledMidWriteTheStoreOpensWithWrittenValues) {
    // A write-heavy run: 100 keys rewritten with a rising value, then many frames, so that every
    // round is at least one commit of the store's writer and the run lasts long enough to kill.
    std::ostringstream script;
    // 400 rounds of 100 keys make 40,000 writes. A value is the number of its round, so whatever
    // is found on disk later can be checked against 1 to 400.
    constexpr int kRounds = 400;
    for (int round = 1; round <= kRounds; ++round) {
        for (int k = 0; k < 100; ++k) {
            script << "set-pref key" << k << " int " << round << "\n";
        }
        script << "frames 100000\n";
    }
    // The script has a name of its own because args is used again on each pass, while the checking
    // run in between writes script.scn. With a shared name the second pass would run "dump-prefs"
    // instead.
    const auto args = headless(script.str(), "heavy.scn");
    // SQLite keeps its write-ahead log beside the database under this name; its growth is how the
    // test sees commits from outside.
    const fs::path wal = dir_ / "prefs.sqlite-wal";
    // Kill at a few moments once writing is under way; each run continues on the same store.
    for (const int delay_us : {0, 2000, 20000}) {
        // A log left from an earlier pass could satisfy the size test below before this run had
        // written anything.
        fs::remove(wal);
        const pid_t pid = start(args);
        // Wait until commits are flowing: the log grows past its first pages.
        for (int i = 0; i < 100000 && !(fs::exists(wal) && fs::file_size(wal) > 32768); ++i) {
            // 100000 waits of 50 microseconds come to 5 seconds or a little more, so a run that
            // never writes cannot hold the test for ever. The condition asks whether the log
            // exists first, because file_size() throws for a file that is not there.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // No wait, 2 ms and 20 ms let the kill land at different points of the writing.
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        // SIGKILL cannot be caught, so the game gets no chance to quit in order or to flush its
        // store.
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const Result killed = finish(pid);
        // kill() also succeeds on a child that has ended but has not been waited for, so its
        // result proves nothing about timing. The exit code does: it is the negative signal number
        // when the kill is what ended the run.
        ASSERT_EQ(killed.code, -SIGKILL) << "the run ended before it was killed";

        // Opens the store the killed run left behind. It must be taken as a sound one: being moved
        // aside as garbage would lose the written values and show up on stderr.
        const Result r = run(headless("dump-prefs\n"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("moved aside"), std::string::npos) << r.err;
        const auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
        // With an empty store the loop below would have nothing to check and the test would pass
        // for no reason.
        ASSERT_FALSE(j.empty()) << "nothing reached the disk";
        for (const auto& [key, entry] : j.items()) {
            if (!key.starts_with("key")) {
                continue; // the main menu's own keys ("Language", "history")
            }
            EXPECT_EQ(entry["type"], "int") << key;
            // The exact round is not known: the kill may come in any of them, and on the second
            // and third pass the store already holds values from the pass before. What must hold
            // is that a key has a whole value that some round wrote, from 1 to 400.
            const int v = entry["value"].get<int>();
            EXPECT_GE(v, 1) << key;
            EXPECT_LE(v, kRounds) << key;
        }
    }
}

} // namespace

// The program is one file: every part of the project is linked in, none is a shared library
// beside it, and it looks for no library in the build folder. Read from the program's dynamic
// section, which is the same for any architecture (the arm64 program cannot be loaded here).
TEST(Program, LinksNoLibraryOfTheProject) {
    // The command's output is read through a pipe; a null result means the pipe could not be set
    // up, and there would be nothing to read or close.
    FILE* p = ::popen(("readelf --dynamic " + std::string(NM_GAME_BINARY)).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string listing;
    char buf[512];
    // fgets() returns at most 511 characters here, so a longer line arrives in pieces; appending
    // them joins it again before the searches.
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
        listing += buf;
    }
    // Must come before the searches: if readelf failed, the listing could be empty, and the checks
    // that something is absent would pass without having looked at the program.
    ASSERT_EQ(::pclose(p), 0) << listing;
    // SDL2 is expected as a shared library, so finding it also shows that the listing has the form
    // the next two checks rely on.
    EXPECT_NE(listing.find("Shared library: [libSDL2"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("libnm_"), std::string::npos) << listing;
    // A search path into the build folder would appear in the dynamic section as text, so looking
    // for the folder's name is enough.
    EXPECT_EQ(listing.find(NM_BUILD_DIR), std::string::npos) << listing;
}

// Started where there is no display, the game says so and how to play headless, and stops.
TEST_F(Cli, NoDisplayExitsTwoSayingHowToPlayHeadless) {
    // Both display variables are emptied and the X11 driver is named, so SDL can neither reach a
    // display of the test machine nor choose another driver. If a window did open, --frames 1
    // would keep the run short.
    const Result r = run({"--prefs", (dir_ / "prefs.sqlite").string(), "--frames", "1"},
                         {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// With no sound device the game plays on silent and says so once; the sound library's own lines
// stay out of the terminal. The device is named so that none is found even on a machine with a
// sound card.
TEST_F(Cli, NoSoundDeviceSaysOnceItPlaysSilent) {
    // Naming the driver as well as the card keeps SDL from going on to another sound system that
    // might work on this machine.
    const std::vector<std::string> no_card{"SDL_AUDIODRIVER=alsa", "AUDIODEV=nm_no_such_card"};
    const std::string silent = "playing silent";
    auto args = headless("frames 3\n");
    const Result quiet = run(args, no_card);
    EXPECT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("ALSA lib"), std::string::npos) << quiet.err;
    // A headless run says nothing about playing silent; the message belongs to the windowed run
    // checked below.
    EXPECT_EQ(quiet.err.find(silent), std::string::npos) << quiet.err;
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display for a window";
    }
    args.erase(args.begin()); // --headless
    const Result windowed = run(args, no_card);
    EXPECT_EQ(windowed.code, 0) << windowed.err;
    EXPECT_EQ(windowed.err.find("ALSA lib"), std::string::npos) << windowed.err;
    const auto first = windowed.err.find(silent);
    // Has to stop the test on failure, since the next search starts from first + 1, and npos + 1
    // would wrap to 0.
    ASSERT_NE(first, std::string::npos) << windowed.err;
    // Searching on from just after the first hit finds a second one if there is any, so the two
    // checks together mean exactly once.
    EXPECT_EQ(windowed.err.find(silent, first + 1), std::string::npos) << windowed.err;
}
