// Every scene of the game, as the program draws it: a picture that is not blank.

#include "tests/render/png_decode.h"
#include "tests/support/game_process.h"

#include <gtest/gtest.h>
#include <set>

namespace nm {
namespace {

namespace fs = std::filesystem;

// Runs the game as a child process, has it write a screenshot of one scene, and judges the decoded
// pixels by size, colour count and brightness. The fixture gives each test its own folder holding
// the store, log and output. Within a test, shots share that store, so what one run saves is there
// for the next. Pictures are also copied to NM_RENDER_OUT, because the folder is deleted when the
// test ends.
struct Shot {
    Decoded picture;
    std::string log;
};

class ScenePictures : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test programs running side by side out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("nm_pictures_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an interrupted run could otherwise supply an
        // old store or picture.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Prepares the store with a script run, then pictures scene `index` after `frames` frames.
    // `window` ("WxH", with any further flags) gives the screen another phone's shape.
    Shot shoot(int index, const std::string& prefs_script = "", int frames = 20,
               const std::vector<std::string>& window = {}) {
        const std::string prefs = (dir_ / "prefs.sqlite").string();
        if (!prefs_script.empty()) {
            // The temporary stream closes at the end of this statement, so the script is fully on
            // disk before the game starts.
            std::ofstream(dir_ / "setup.scn") << prefs_script;
            const auto setup =
                test::finish_game(test::start_game(NM_GAME,
                                                   {"--headless", "--prefs", prefs, "--script",
                                                    (dir_ / "setup.scn").string()},
                                                   {}, dir_),
                                  dir_);
            // EXPECT rather than ASSERT, since ASSERT returns without a value and this function
            // returns a Shot.
            EXPECT_EQ(setup.code, 0) << setup.out << setup.err;
        }
        std::string leaf = "scene" + std::to_string(index);
        std::vector<std::string> args{"--headless",
                                      "--prefs",
                                      prefs,
                                      "--scene",
                                      std::to_string(index),
                                      "--frames",
                                      std::to_string(frames),
                                      "--log",
                                      (dir_ / "log.txt").string()};
        if (!window.empty()) {
            // Size and last flag both go into the name, so {"960x720", "--notch", "90"} gives
            // scene0_960x720_90 and does not overwrite the picture without a notch.
            leaf += "_" + window.front() + (window.size() > 1 ? "_" + window.back() : "");
            args.insert(args.end(), {"--window"});
            args.insert(args.end(), window.begin(), window.end());
        }
        const fs::path png = dir_ / (leaf + ".png");
        args.insert(args.end(), {"--screenshot", png.string()});
        const auto r = test::finish_game(test::start_game(NM_GAME, args, {}, dir_), dir_);
        EXPECT_EQ(r.code, 0) << r.err;
        Shot shot;
        // With no file the picture stays as default-made, which is why callers check its width
        // before anything else.
        if (fs::exists(png)) {
            shot.picture = read_png(png);
            fs::copy_file(png, fs::path(NM_RENDER_OUT) / ("scene_" + png.filename().string()),
                          fs::copy_options::overwrite_existing);
        }
        shot.log = test::slurp(dir_ / "log.txt");
        return shot;
    }

    static std::size_t distinct_colours(const Decoded& d) {
        std::set<std::uint32_t> colours;
        // Samples every seventh pixel (4 * 7 = 28 bytes) and ignores alpha; a picture of one flat
        // colour gives 1.
        for (std::size_t i = 0; i + 3 < d.rgba.size(); i += 4 * 7) {
            colours.insert((std::uint32_t{d.rgba[i]} << 16) | (std::uint32_t{d.rgba[i + 1]} << 8) |
                           d.rgba[i + 2]);
        }
        return colours.size();
    }

    static double brightness(const Decoded& d) {
        double sum = 0.0;
        for (std::size_t i = 0; i + 3 < d.rgba.size(); i += 4) {
            sum += d.rgba[i] + d.rgba[i + 1] + d.rgba[i + 2];
        }
        // Mean channel value: a single pixel of 30, 60, 90 gives 60. The picture must not be
        // empty, or this divides zero by zero.
        return sum / (3.0 * static_cast<double>(d.rgba.size() / 4));
    }

    fs::path dir_;
};

TEST_F(ScenePictures, EverySceneDrawsSomething) {
    for (int index = 0; index <= 8; ++index) {
        const Shot shot = shoot(index);
        ASSERT_GT(shot.picture.w, 0) << "scene " << index;
        // For example, 1560x720 passes: 1560 * 9 and 720 * 19.5 are both 14040.
        EXPECT_EQ(shot.picture.w * 9, shot.picture.h * 19.5) << "a landscape phone's shape";
        EXPECT_GT(distinct_colours(shot.picture), 20u) << "scene " << index << " looks blank";
    }
}

TEST_F(ScenePictures, TheMazeAtNightIsDarkerThanByDay) {
    // With the first-start panel dismissed, the picture is the maze itself.
    const Shot day = shoot(1, "set-pref firstOpen int 1\n");
    const Shot night = shoot(1, "set-pref firstOpen int 1\nset-pref d int 12\n");
    ASSERT_GT(day.picture.w, 0);
    ASSERT_GT(night.picture.w, 0);
    // The log ties the darker picture to the night sky, not to some other cause.
    EXPECT_NE(night.log.find("scene: sky \"night\""), std::string::npos);
    EXPECT_LT(brightness(night.picture), brightness(day.picture) * 0.6);
}

// The screens a player meets most, on a 16:9 phone and a 4:3 one (with a notch): pictures of
// the window's shape, beside the build for a look.
TEST_F(ScenePictures, TheMenuTheMazeAndTheStoreOnOtherPhones) {
    // The size must come first in each entry: it follows --window and is compared with the
    // picture's own size.
    const std::vector<std::vector<std::string>> phones{
        {"1280x720"}, {"960x720"}, {"960x720", "--notch", "90"}};
    for (const auto& phone : phones) {
        for (const int index : {0, 1, 8}) {
            const Shot shot = shoot(index, "set-pref firstOpen int 1\n", 20, phone);
            ASSERT_GT(shot.picture.w, 0) << "scene " << index << " at " << phone.front();
            EXPECT_EQ(std::to_string(shot.picture.w) + "x" + std::to_string(shot.picture.h),
                      phone.front());
            EXPECT_GT(distinct_colours(shot.picture), 20u)
                << "scene " << index << " at " << phone.front() << " looks blank";
        }
    }
}

} // namespace
} // namespace nm
