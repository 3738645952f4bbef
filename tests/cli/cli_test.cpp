// The program as a user meets it: flags, exit codes and messages, broken files, and a store
// that survives being killed mid-write.

#include "tests/support/game_process.h"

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
using nm::test::slurp;

void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nm_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    pid_t start(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        return nm::test::start_game(NM_GAME, std::move(args), env, dir_);
    }

    Result finish(pid_t pid) { return nm::test::finish_game(pid, dir_); }

    Result run(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        return finish(start(std::move(args), env));
    }

    std::vector<std::string> headless(const std::string& script,
                                      const std::string& name = "script.scn") {
        write_file(dir_ / name, script);
        return {"--headless", "--prefs", (dir_ / "prefs.sqlite").string(), "--script",
                (dir_ / name).string()};
    }

    // A copy of the game's data files that a test may break.
    fs::path copy_data() {
        const fs::path root = dir_ / "data";
        fs::create_directories(root);
        fs::copy(fs::path(NM_SOURCE_DIR) / "scenes", root / "scenes", fs::copy_options::recursive);
        fs::copy(fs::path(NM_SOURCE_DIR) / "config", root / "config", fs::copy_options::recursive);
        return root;
    }

    fs::path dir_;
};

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
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--scene", "1", "--help"}}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 0) << args[0] << r.err;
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
    auto args = headless("frames 1\ntap \"StartOk\"\nframes 30\n"
                         "expect-position \"Player\" 83.2 _ 351.9 0.01\n"
                         "drag \"Stick\" 0 -5 60\nframes 5\n"
                         "expect-position \"Player\" 83.2 _ 347.0 0.1\n");
    args.insert(args.end(), {"--scene", "1"});
    const Result headless_run = run(args);
    EXPECT_EQ(headless_run.code, 0) << headless_run.out << headless_run.err;
    args.erase(args.begin()); // --headless
    fs::remove(dir_ / "prefs.sqlite");
    const Result windowed = run(args);
    EXPECT_EQ(windowed.code, 0) << windowed.out << windowed.err;
    EXPECT_NE(windowed.out.find("ok: 2 expectations"), std::string::npos) << windowed.out;
}

// The frames after the warm-up are timed; only a window has drawing to report.
TEST_F(Cli, FrameStatsCountTheFramesAfterTheWarmUp) {
    auto args = headless("frames 4\nframes 6\n");
    args.insert(args.end(), {"--scene", "1", "--frame-stats", "4"});
    const Result headless_run = run(args);
    ASSERT_EQ(headless_run.code, 0) << headless_run.err;
    EXPECT_NE(
        headless_run.out.find("frame-stats: 6 frames after 4 warm-up: update+physics median "),
        std::string::npos)
        << headless_run.out;
    EXPECT_EQ(headless_run.out.find("render"), std::string::npos) << headless_run.out;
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

// Closing the window (SDL turns SIGTERM into the same quit event) during a run quits as the
// menu's quit button does: the quit callbacks save the health and the store is flushed.
TEST_F(Cli, ClosingTheWindowQuitsThroughTheGamesQuit) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display for a window";
    }
    const std::string prefs = (dir_ / "prefs.sqlite").string();
    const fs::path log = dir_ / "log.txt";
    const pid_t pid = start({"--prefs", prefs, "--scene", "1", "--log", log.string()});
    for (int i = 0; i < 600 && nm::test::slurp(log).find("scene: loaded 1") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const Result closed = finish(pid);
    EXPECT_EQ(closed.code, 0) << closed.err;
    EXPECT_NE(nm::test::slurp(log).find("event: app.quit"), std::string::npos);
    const Result r = run(headless("expect-pref Value1 int 100\nexpect-pref Value int 1\n"));
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(Cli, BrokenDataFilesExitThreeNamingFileAndField) {
    // Puts a folder where the file should be.
    const std::string kFolder = "<folder>";
    struct Case {
        std::string file;
        std::string text;
        std::string args; // "scene" loads scene 1, "settings" only starts
        std::string message;
    };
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
         "scene", "1_maze.json: environment.fog.end: expected a number, got \"far\""},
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
        {"config/texts/Ukr.json", R"({"language": "Мова"})", "start",
         "Ukr.json: entry \"captions.ahead\": missing"},
        {"config/texts/Esp.json", R"({"languag": "Idioma"})", "start",
         "Esp.json: entry \"languag\": not an entry of the game"},
        {"config/texts/Fra.json", kFolder, "start", "Fra.json: is a folder"},
    };
    for (const auto& c : cases) {
        const fs::path root = copy_data();
        if (c.text == kFolder) {
            fs::remove(root / c.file);
            fs::create_directories(root / c.file);
        } else {
            write_file(root / c.file, c.text);
        }
        const Result r = run(headless(c.args == "scene" ? "scene 1\n" : "frames 1\n"),
                             {"NIGHTMAZE_DATA=" + root.string()});
        EXPECT_EQ(r.code, 3) << c.file << ": " << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        fs::remove_all(root);
    }
}

TEST_F(Cli, BadSettingsValuesNameTheField) {
    const fs::path root = copy_data();
    auto settings = nlohmann::json::parse(slurp(root / "config" / "settings.json"));
    settings["ads"]["videoGameId"] = "12345";
    write_file(dir_ / "s1.json", settings.dump());
    Result r = run({"--headless", "--settings", (dir_ / "s1.json").string()});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("field \"ads.videoGameId\": must be a seven-digit number"),
              std::string::npos)
        << r.err;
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
    std::mt19937 rng(7);
    std::string garbage(4096, '\0');
    for (auto& ch : garbage) {
        ch = static_cast<char>(rng());
    }
    write_file(dir_ / "prefs.sqlite", garbage);
    const Result r = run(headless("expect-pref-missing money\nset-pref money int 3\n"));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("moved aside"), std::string::npos) << r.err;
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename().string().starts_with("prefs.sqlite.corrupt")) {
            EXPECT_EQ(slurp(e.path()), garbage);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(run(headless("expect-pref money int 3\n")).code, 0);
}

TEST_F(Cli, DumpPrefsPrintsOneJsonLine) {
    const Result r = run(headless("set-pref b float 0.5\nset-pref a int 2\nset-pref c string "
                                  "\"x y\"\n"));
    ASSERT_EQ(r.code, 0);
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
    EXPECT_DOUBLE_EQ(j["b"]["value"].get<double>(), 0.5);
    EXPECT_EQ(j["c"]["value"], "x y");
    // --dump-prefs prints the same line again at exit.
    EXPECT_NE(d.out.find(first, first.size()), std::string::npos);
}

// Headless, nobody can take over: the demo plays the whole run from a fresh store, to the
// record, and the program ends.
TEST_F(Cli, AutoplayPlaysTheWholeRunHeadless) {
    const fs::path prefs = dir_ / "demo.sqlite";
    const Result r = run({"--headless", "--autoplay", "--prefs", prefs.string(), "--dump-prefs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("autoplay: the demo is over"), std::string::npos) << r.out;
    // The store as one line of JSON, the last thing printed.
    const std::string last = r.out.substr(r.out.rfind("\n{") + 1);
    const auto j = nlohmann::json::parse(last.substr(0, last.find('\n')));
    EXPECT_EQ(j["Record"]["value"], 59) << last;
}

TEST_F(Cli, KilledMidWriteTheStoreOpensWithWrittenValues) {
    // A write-heavy run: 100 keys rewritten with a rising value, then many frames, so that every
    // round is at least one commit of the store's writer and the run lasts long enough to kill.
    std::ostringstream script;
    constexpr int kRounds = 400;
    for (int round = 1; round <= kRounds; ++round) {
        for (int k = 0; k < 100; ++k) {
            script << "set-pref key" << k << " int " << round << "\n";
        }
        script << "frames 100000\n";
    }
    const auto args = headless(script.str(), "heavy.scn");
    const fs::path wal = dir_ / "prefs.sqlite-wal";
    // Kill at a few moments once writing is under way; each run continues on the same store.
    for (const int delay_us : {0, 2000, 20000}) {
        fs::remove(wal);
        const pid_t pid = start(args);
        // Wait until commits are flowing: the log grows past its first pages.
        for (int i = 0; i < 100000 && !(fs::exists(wal) && fs::file_size(wal) > 32768); ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const Result killed = finish(pid);
        ASSERT_EQ(killed.code, -SIGKILL) << "the run ended before it was killed";

        const Result r = run(headless("dump-prefs\n"));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("moved aside"), std::string::npos) << r.err;
        const auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
        ASSERT_FALSE(j.empty()) << "nothing reached the disk";
        for (const auto& [key, entry] : j.items()) {
            if (!key.starts_with("key")) {
                continue; // the main menu's own keys ("Language", "history")
            }
            EXPECT_EQ(entry["type"], "int") << key;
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
    FILE* p = ::popen(("readelf --dynamic " + std::string(NM_GAME_BINARY)).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string listing;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
        listing += buf;
    }
    ASSERT_EQ(::pclose(p), 0) << listing;
    EXPECT_NE(listing.find("Shared library: [libSDL2"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("libnm_"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(NM_BUILD_DIR), std::string::npos) << listing;
}

// Started where there is no display, the game says so and how to play headless, and stops.
TEST_F(Cli, NoDisplayExitsTwoSayingHowToPlayHeadless) {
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
    const std::vector<std::string> no_card{"SDL_AUDIODRIVER=alsa", "AUDIODEV=nm_no_such_card"};
    const std::string silent = "playing silent";
    auto args = headless("frames 3\n");
    const Result quiet = run(args, no_card);
    EXPECT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("ALSA lib"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find(silent), std::string::npos) << quiet.err;
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display for a window";
    }
    args.erase(args.begin()); // --headless
    const Result windowed = run(args, no_card);
    EXPECT_EQ(windowed.code, 0) << windowed.err;
    EXPECT_EQ(windowed.err.find("ALSA lib"), std::string::npos) << windowed.err;
    const auto first = windowed.err.find(silent);
    ASSERT_NE(first, std::string::npos) << windowed.err;
    EXPECT_EQ(windowed.err.find(silent, first + 1), std::string::npos) << windowed.err;
}
