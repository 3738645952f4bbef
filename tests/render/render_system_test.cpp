// Scenes loaded from files and drawn by the render system through the real frame loop.

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_components.h"
#include "tests/render/gl_test_support.h"
#include "tests/support/scoped_context.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <utility>

namespace nm {
namespace {

using test::Image;
using test::kHeight;
using test::kWidth;

const std::filesystem::path kCourtyard = "tests/render/data/courtyard.json";

// Compares each channel on its own against the tolerance and ignores alpha.
int count_pixels(const Image& img, glm::ivec3 colour, int tolerance) {
    int n = 0;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const glm::ivec3 d = glm::abs(glm::ivec3(img.at(x, y)) - colour);
            n += (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) ? 1 : 0;
        }
    }
    return n;
}

// Adds up the differences of the three colour channels, so small rounding noise up to a total of
// 30 does not count as a change. Both pictures must have the same size, since one index walks them
// both.
int changed_pixels(const Image& a, const Image& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                      std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
        n += d > 30 ? 1 : 0;
    }
    return n;
}

float brightness(glm::vec3 c) {
    return (c.r + c.g + c.b) / 3.0f;
}

// One hidden window for the suite; a fresh render system and runtime for each test.
class SceneRenderTest : public ::testing::Test {
protected:
    // Opening a window is slow, so the tests share one. If it fails, window_ stays null and
    // skip_reason_ says why.
    static void SetUpTestSuite() { window_ = test::open_test_window(skip_reason_); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        // Skipping here leaves the test body unrun and system_ and runtime_ null. TearDown still
        // runs, and resetting null pointers does nothing.
        if (!window_) {
            GTEST_SKIP() << "no OpenGL ES context: " << skip_reason_;
        }
        Log::set_capture(false); // drops earlier tests' lines
        Log::set_capture(true);
        // Process id and test name together keep the directory separate for tests run in parallel.
        dir_ = std::filesystem::temp_directory_path() /
               ("nm_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        system_ = std::make_unique<RenderSystem>(*window_);
        // Capturing must be on before the first frame, because frame() takes its picture from
        // captured().
        system_->set_capture(true);
    }
    void TearDown() override {
        // The runtime was handed the render system in start(), so it goes before the system it
        // refers to.
        runtime_.reset();
        system_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Scene 0 is `file`, scene 1 an empty scene with neither camera nor sky table.
    void start(const std::filesystem::path& file) {
        SceneCatalogue catalogue;
        catalogue.add({0, "test", file});
        const auto empty = dir_ / "empty.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a scene is loaded from it.
        std::ofstream(empty) << R"({"name": "Empty", "objects": []})";
        catalogue.add({1, "empty", empty});
        runtime_ = std::make_unique<Runtime>(std::move(catalogue));
        runtime_->add_subsystem(*system_);
        runtime_->load_scene_now(0);
    }

    // Runs one step of a sixtieth of a second and copies the captured picture, so a test can keep
    // earlier frames for comparison while later ones are drawn. A name also saves the picture to
    // disk.
    Image frame(const std::string& name = "") {
        runtime_->frame(1.0 / 60.0);
        const Picture& p = system_->captured();
        Image img{p.width, p.height, p.rgba};
        if (!name.empty()) {
            test::save_picture(name, img);
        }
        return img;
    }

    // The lookup has to find inactive objects too: tests fetch "Block" after hiding it, and
    // "SkyCamera" before it has been activated.
    Object& object(const char* name) {
        Object* o = runtime_->scene().find_any(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    static inline std::unique_ptr<SdlWindow> window_;
    static inline std::string skip_reason_;
    // Declared ahead of the system and the runtime, so it is destroyed after them.
    test::ScopedContext context_;
    std::filesystem::path dir_;
    std::unique_ptr<RenderSystem> system_;
    std::unique_ptr<Runtime> runtime_;
};

// The blue stone block stands left of centre in front of the camera.
constexpr int kBlockX = 335;
// Tests average the 16 by 16 square around this point, x 327 to 342 and y 167 to 182, so moving
// the block or the camera in the scene file means changing these numbers.
constexpr int kBlockY = 175;

TEST_F(SceneRenderTest, CourtyardFileDrawsSkyFloorWallsAndBall) {
    start(kCourtyard);
    const Image img = frame("scene_day");
    ASSERT_EQ(img.w, kWidth);
    ASSERT_EQ(img.h, kHeight);
    EXPECT_GT(test::distinct_colours(img), 2000);

    // Means over a patch are compared by the difference between channels, not by exact values,
    // which leaves room for drivers that shade slightly differently.
    const glm::vec3 sky = img.mean(kWidth / 2 - 40, 0, kWidth / 2 + 40, 10);
    EXPECT_GT(sky.b, sky.r + 30.0f) << "blue sky at the top";
    const glm::vec3 floor = img.mean(kWidth / 2 - 60, kHeight - 10, kWidth / 2 + 60, kHeight);
    EXPECT_GT(floor.g, floor.r) << "green floor at the bottom";
    EXPECT_GT(floor.g, floor.b);
    const glm::vec3 wall = img.mean(kWidth - 40, kHeight / 2 - 20, kWidth - 5, kHeight / 2 + 20);
    EXPECT_GT(wall.r, wall.b + 20.0f) << "brick wall on the right";
    const glm::vec3 block = img.mean(kBlockX - 8, kBlockY - 8, kBlockX + 8, kBlockY + 8);
    EXPECT_GT(block.b, block.r + 20.0f) << "blue block left of centre";
    const glm::vec3 ball = img.mean(420, 165, 436, 180);
    EXPECT_GT(brightness(ball), 90.0f) << "the metal ball right of centre";
    EXPECT_LT(std::abs(ball.r - ball.b), 40.0f) << "grey, not blue or brown";

    // Seven statics in five materials, two dynamic spheres, one sky.
    EXPECT_LE(system_->last_stats().draw_calls, 10);
    // A lower limit on triangles, so that the draw call limit cannot be met by drawing nothing.
    EXPECT_GT(system_->last_stats().triangles, 100);
}

TEST_F(SceneRenderTest, ZeroScaledObjectsAreNotDrawnUntilGivenASize) {
    start(kCourtyard);
    const glm::ivec3 magenta{255, 0, 255};
    EXPECT_EQ(count_pixels(frame(), magenta, 10), 0);

    // The scale alone brings the object into view; nothing else about it is changed.
    object("Ghost").transform().set_local_scale(Vec3(1.0f));
    const int dynamic_ghost = count_pixels(frame(), magenta, 10);
    EXPECT_GT(dynamic_ghost, 100);

    // Read before the change, so that the check below counts only the builds this change causes.
    const auto builds = system_->static_builds();
    object("StaticGhost").transform().set_local_scale(Vec3(1.0f));
    // Both ghosts are in view by now. The static one has to add more than 100 pixels to what the
    // dynamic one showed by itself.
    EXPECT_GT(count_pixels(frame("scene_ghosts"), magenta, 10), dynamic_ghost + 100);
    EXPECT_EQ(system_->static_builds(), builds + 1) << "a moved static rebuilds the batch";
}

TEST_F(SceneRenderTest, StaticBatchIsBuiltOnceAndRebuiltWhenAStaticChanges) {
    start(kCourtyard);
    const Image before = frame();
    frame();
    frame();
    // The running total is checked through the rest of this test. The first frame makes 1, hiding
    // the block 2, showing it 3, disabling its renderer 4, enabling it 5, destroying it 6 and
    // moving the back wall 7. A step added in between shifts the later numbers.
    EXPECT_EQ(system_->static_builds(), 1u) << "nothing changed after the first build";

    object("Block").set_active(false);
    const Image hidden = frame("scene_block_hidden");
    EXPECT_EQ(system_->static_builds(), 2u);
    const glm::vec3 behind = hidden.mean(kBlockX - 8, kBlockY - 8, kBlockX + 8, kBlockY + 8);
    EXPECT_LT(behind.b, behind.r + 10.0f) << "no blue block left: the wall or floor behind";
    EXPECT_GT(changed_pixels(before, hidden), 1500);

    object("Block").set_active(true);
    // An exact match with the first picture is possible because nothing in this scene moves by
    // itself between frames, beyond what changed_pixels tolerates.
    EXPECT_EQ(changed_pixels(before, frame()), 0);
    object("Block").get_component<MeshRenderer>()->set_enabled(false);
    EXPECT_GT(changed_pixels(before, frame()), 1500);
    object("Block").get_component<MeshRenderer>()->set_enabled(true);
    // This frame takes in the re-enabled renderer as a build of its own, before the block is
    // destroyed.
    frame();
    runtime_->destroy(object("Block"));
    frame(); // destroyed at the end of this frame, so still drawn in it
    EXPECT_GT(changed_pixels(before, frame()), 1500);
    EXPECT_EQ(system_->static_builds(), 6u);

    // A static moved by a script follows.
    object("WallBack").transform().set_position({0.0f, 1.25f, 30.0f});
    // Compared with `hidden` and not `before`, because the block is missing from both pictures.
    // Only the wall's move can then account for the difference.
    EXPECT_GT(changed_pixels(hidden, frame()), 1500);
    EXPECT_EQ(system_->static_builds(), 7u);
}

TEST_F(SceneRenderTest, NightSkyIsDarkerWithStarsAndDuskBetween) {
    start(kCourtyard);
    // Looking up at the sky so that most of the picture is sky.
    object("Eye").transform().set_local_euler_angles({-35.0f, 0.0f, 0.0f});
    const Image day = frame("scene_sky_day");
    runtime_->scene().set_sky("night");
    const Image night = frame("scene_sky_night");
    runtime_->scene().set_sky("dusk");
    const Image dusk = frame("scene_sky_dusk");

    // The means cover the upper half of the picture, so a few bright stars hardly lift the night
    // value.
    const float day_sky = brightness(day.mean(0, 0, kWidth, kHeight / 2));
    const float night_sky = brightness(night.mean(0, 0, kWidth, kHeight / 2));
    const float dusk_sky = brightness(dusk.mean(0, 0, kWidth, kHeight / 2));
    EXPECT_LT(night_sky * 4.0f, day_sky);
    EXPECT_GT(dusk_sky, night_sky);
    EXPECT_LT(dusk_sky, day_sky);

    int stars = 0;
    for (int y = 0; y < kHeight / 2; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The night mean is required to be far below the day's, so a pixel above 80 stands out
            // as a star. Thirty of them rule out a few stray bright pixels.
            stars += brightness(glm::vec3(night.at(x, y))) > 80.0f ? 1 : 0;
        }
    }
    EXPECT_GT(stars, 30) << "stars in the night sky";

    // The courtyard itself is darker at night but still readable.
    object("Eye").transform().set_local_euler_angles({8.0f, 0.0f, 0.0f});
    runtime_->scene().set_sky("day");
    // The strip runs over x 200 to 579 and the bottom 40 rows, where the tilted camera sees the
    // floor.
    const glm::vec3 day_floor = frame().mean(200, kHeight - 40, kWidth - 200, kHeight);
    runtime_->scene().set_sky("night");
    const glm::vec3 night_floor =
        frame("scene_night").mean(200, kHeight - 40, kWidth - 200, kHeight);
    EXPECT_LT(brightness(night_floor) * 2.0f, brightness(day_floor));
    // A lower bound as well, so that a completely black night does not pass as merely dark.
    EXPECT_GT(brightness(night_floor), 4.0f);
}

TEST_F(SceneRenderTest, ANightFadeDarkensTheDaySkyAndTheCourtyard) {
    start(kCourtyard);
    object("Eye").transform().set_local_euler_angles({-10.0f, 0.0f, 0.0f});
    const Image day = frame("scene_fade_day");
    runtime_->scene().set_night_fade(0.5f);
    const Image dusk = frame("scene_fade_half");
    runtime_->scene().set_night_fade(1.0f);
    const Image night = frame("scene_fade_night");
    // Averages the top quarter of the picture, 90 rows. The camera is pitched up by 10 degrees to
    // put sky there.
    const auto sky = [](const Image& img) {
        return brightness(img.mean(0, 0, kWidth, kHeight / 4));
    };
    const auto floor = [](const Image& img) {
        return brightness(img.mean(200, kHeight - 40, kWidth - 200, kHeight));
    };
    EXPECT_LT(sky(night) * 4.0f, sky(day)) << "night fog hides the day sky";
    EXPECT_LT(sky(night), sky(dusk));
    EXPECT_LT(sky(dusk), sky(day));
    EXPECT_LT(floor(night) * 2.0f, floor(day));
    EXPECT_GT(floor(night), 4.0f) << "still readable";
    EXPECT_EQ(runtime_->scene().sky(), "") << "the sky named stays";

    // Fading back to day brings the day back.
    runtime_->scene().set_night_fade(0.0f);
    // The fade must leave nothing behind: at 0 the sky is back within one level of 255.
    EXPECT_NEAR(sky(frame()), sky(day), 1.0f);
}

TEST_F(SceneRenderTest, SunShinesAlongItsLightsForward) {
    start(kCourtyard);
    // Draws a new frame on each call, so the two values reflect the light as it was last set. The
    // patches are the same size and mirror each other, x 5 to 39 and 740 to 774.
    auto walls = [&] {
        const Image img = frame();
        return std::pair{
            brightness(img.mean(5, kHeight / 2 - 20, 40, kHeight / 2 + 20)),
            brightness(img.mean(kWidth - 40, kHeight / 2 - 20, kWidth - 5, kHeight / 2 + 20))};
    };
    // Light travelling towards +X falls on the right wall's inner face, towards -X on the left's.
    const auto [left_first, right_first] = walls();
    EXPECT_GT(right_first, left_first + 15.0f);
    object("Sun").transform().set_local_euler_angles({50.0f, -30.0f, 0.0f});
    const auto [left, right] = walls();
    EXPECT_GT(left, right + 15.0f);
    // With the sun at zero intensity the side it lit must drop by more than 15 levels, and the two
    // walls must come within 8 of each other.
    object("Sun").get_component<Light>()->intensity = 0.0f;
    const auto [left_unlit, right_unlit] = walls();
    EXPECT_LT(left_unlit + 15.0f, left);
    EXPECT_NEAR(left_unlit, right_unlit, 8.0f) << "only ambient light left";
}

TEST_F(SceneRenderTest, UnknownSkyIsLoggedOnceAndDrawnAsDay) {
    start(kCourtyard);
    const Image day = frame();
    runtime_->scene().set_sky("sunset");
    frame();
    frame();
    const Image fallback = frame();
    // Three frames have asked for the missing sky by now, yet one line is expected. SetUp emptied
    // the captured log, so lines from earlier tests do not count.
    EXPECT_EQ(Log::count_containing("no sky named \"sunset\""), 1u);
    const glm::vec3 top = fallback.mean(0, 0, kWidth, 10);
    EXPECT_GT(top.b, top.r + 30.0f) << "a blue day sky";
    // Distance in colour space between the two top strips, so a shift in one channel cannot be
    // balanced by another.
    EXPECT_LT(glm::length(top - day.mean(0, 0, kWidth, 10)), 12.0f);
}

TEST_F(SceneRenderTest, MainCameraIsTheFirstActiveEnabledOne) {
    start(kCourtyard);
    Camera* sky_camera = object("SkyCamera").get_component<Camera>();
    Camera* eye = object("Eye").get_component<Camera>();
    // The camera is chosen while a frame is drawn, so a frame has to run before last_camera() is
    // read.
    frame();
    EXPECT_EQ(system_->last_camera(), eye) << "the inactive camera before it is skipped";

    eye->set_enabled(false);
    const Image none = frame("scene_no_camera");
    EXPECT_EQ(system_->last_camera(), nullptr);
    // Cleared to the day horizon, [0.75, 0.85, 0.95].
    EXPECT_EQ(count_pixels(none, {191, 217, 242}, 2), kWidth * kHeight);

    object("SkyCamera").set_active(true);
    eye->set_enabled(true);
    const Image up = frame("scene_sky_camera");
    // Both cameras are active and enabled now, so only their order in the scene can decide.
    EXPECT_EQ(system_->last_camera(), sky_camera) << "first in scene order wins";
    const glm::vec3 middle = up.mean(0, kHeight / 2 - 10, kWidth, kHeight / 2 + 10);
    EXPECT_GT(middle.b, middle.r + 30.0f) << "looking up into the sky";
}

TEST_F(SceneRenderTest, OverlaysDrawInOrderOnTopWithTheDrawableSize) {
    start(kCourtyard);
    std::vector<std::string> calls;
    // The callback refers to the local `calls`, and the render system keeps the callback, so no
    // frame may run once this test has returned.
    system_->add_overlay([&](Renderer& r, int w, int h) {
        calls.push_back("a " + std::to_string(w) + "x" + std::to_string(h));
        r.draw_quad({0, 0, 100, 100}, 0, {1, 0, 0, 1});
    });
    system_->add_overlay([&](Renderer& r, int, int) {
        calls.push_back("b");
        r.draw_quad({50, 50, 100, 100}, 0, {0, 0, 1, 1});
    });
    const Image img = frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a 780x360", "b"}));
    // (20, 20) lies in the red quad alone. (75, 75) lies in both, since they cover 0 to 99 and 50
    // to 149, so its colour tells which was drawn last.
    EXPECT_EQ(img.at(20, 20), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(img.at(75, 75), glm::ivec4(0, 0, 255, 255)) << "the later overlay on top";
}

TEST_F(SceneRenderTest, SceneChangeDropsTheOldScene) {
    start(kCourtyard);
    frame();
    runtime_->load_scene_now(1);
    const Image img = frame();
    EXPECT_EQ(system_->last_camera(), nullptr);
    EXPECT_LE(system_->last_stats().draw_calls, 1) << "no statics of the old scene";
    // The built-in day horizon.
    EXPECT_EQ(count_pixels(img, {184, 212, 242}, 2), kWidth * kHeight);
}

TEST_F(SceneRenderTest, SixHundredStaticWallsTakeFewDrawCalls) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Eye"},
                       {"position", {0, 14, -14}},
                       {"rotation", {35, 0, 0}},
                       {"components", {{{"type", "Camera"}}}}});
    objects.push_back(
        {{"name", "Sun"}, {"rotation", {50, -30, 0}}, {"components", {{{"type", "Light"}}}}});
    objects.push_back({{"name", "Floor"},
                       {"position", {0, 0, 25}},
                       {"scale", {70, 1, 70}},
                       {"components",
                        {{{"type", "MeshRenderer"},
                          {"mesh", "plane"},
                          {"color", {0.3, 0.5, 0.18, 1}},
                          {"pattern", "grass"},
                          {"static", true}}}}});
    for (int i = 0; i < 600; ++i) {
        // Lays the walls out in 25 columns and 24 rows, 2.4 apart. Wall 599 is in column 24, row
        // 23, at x 27.6 and z 55.2.
        const int x = i % 25;
        const int z = i / 25;
        // Mixes the two directions in a fixed pattern, so the picture is the same on each run.
        // Columns 0, 1 and 2 of the first row give 0, 2 and 4: two walls along x, then one along
        // z.
        const bool along_x = ((x * 7 + z * 13) % 5) < 3;
        objects.push_back(
            {{"name", "Wall" + std::to_string(i)},
             {"position", {x * 2.4 - 30.0, 1.25, z * 2.4}},
             {"scale", along_x ? nlohmann::json{2.4, 2.5, 0.3} : nlohmann::json{0.3, 2.5, 2.4}},
             {"components",
              {{{"type", "MeshRenderer"},
                {"mesh", "box"},
                {"color", i % 4 == 0 ? nlohmann::json{0.55, 0.55, 0.52, 1}
                                     : nlohmann::json{0.62, 0.3, 0.22, 1}},
                {"pattern", i % 4 == 0 ? "stone" : "brick"},
                {"static", true}}}}});
    }
    const auto file = dir_ / "walls.json";
    // As a temporary, the stream is closed by the end of the statement, before start() reads the
    // file.
    std::ofstream(file) << nlohmann::json{{"name", "Walls"}, {"objects", objects}}.dump();
    start(file);
    const Image img = frame("scene_600_walls");
    // One call for each wall would be 600, so a limit of 60 holds only if walls are merged.
    EXPECT_LE(system_->last_stats().draw_calls, 60);
    // A box has 12 triangles, which makes 7200 for the walls alone.
    EXPECT_GE(system_->last_stats().triangles, 600 * 12) << "every wall is in the batch";
    EXPECT_GT(test::distinct_colours(img), 2000);
}

} // namespace
} // namespace nm
