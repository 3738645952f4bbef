/*
 * Draws small scenes through the real renderer and judges them by the pixels read back and by the
 * renderer's own counts of draw calls and triangles. A test records static geometry if it needs
 * any, begins a frame, submits draws and quads, and calls finish, which ends the frame and returns
 * the picture. The window and renderer are shared by the whole suite, so static geometry is
 * cleared before each test. Colours are compared with thresholds or small tolerances where
 * lighting and blending play a part, and exactly where a flat quad or a texel must land unchanged.
 */
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "tests/render/gl_test_support.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nm {
namespace {

using test::distinct_colours;
using test::Image;
using test::kHeight;
using test::kWidth;

// The scale applies first, then the turn about +Y, then the move. The point (0, 0, 1) with scale
// (1, 1, 2), yaw 90 and position (5, 0, 0) becomes (0, 0, 2), then (2, 0, 0), then (7, 0, 0).
glm::mat4 trs(glm::vec3 pos, glm::vec3 scale, float yaw_degrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m = glm::rotate(m, glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// One hidden window and renderer for the whole suite; skipped when no GL context exists.
class RenderTest : public ::testing::Test {
protected:
    // The window comes first because the renderer needs its GL context. If the renderer throws,
    // the window is dropped as well and the message becomes the reason for the skip.
    static void SetUpTestSuite() {
        window_ = test::open_test_window(skip_reason_);
        try {
            if (window_) {
                renderer_ = std::make_unique<Renderer>();
            }
        } catch (const std::exception& e) {
            skip_reason_ = e.what();
            window_.reset();
        }
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the context that owns its GL objects still exists.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        // A null renderer covers both failures, no window and no renderer.
        if (!renderer_) {
            GTEST_SKIP() << "no OpenGL ES context: " << skip_reason_;
        }
        // Static geometry outlives a frame, so what an earlier test recorded would otherwise show
        // up in this one.
        renderer_->clear_static();
    }

    // A camera at eye height, 7 behind the origin, looking along +Z and tilted 8 degrees down.
    // Night replaces the sun, ambient light and fog colour; Day and Blend keep the defaults. Tests
    // change the returned copy before they begin the frame.
    static FrameDesc frame(SkyDesc::Kind sky = SkyDesc::Kind::Day) {
        FrameDesc f;
        window_->drawable_size(f.viewport_width, f.viewport_height);
        f.camera.position = {0.0f, 1.7f, -7.0f};
        f.camera.rotation = glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));
        f.sky.kind = sky;
        if (sky == SkyDesc::Kind::Night) {
            f.sun = {{-0.3f, -0.6f, 0.7f}, {0.55f, 0.62f, 0.8f}, 0.35f};
            f.ambient = {0.1f, 0.12f, 0.2f};
            f.fog.color = {0.03f, 0.04f, 0.08f};
        }
        return f;
    }

    // Closes the frame that the test began. The pixels are read before the swap, since the back
    // buffer's content is undefined after it. The renderer's stats can still be read afterwards.
    static Image finish(const std::string& name) {
        renderer_->end_frame();
        Image img;
        img.rgba = renderer_->read_pixels(img.w, img.h);
        test::save_picture(name, img);
        window_->swap();
        return img;
    }

    // A courtyard: a grass floor, brick walls left, right and ahead, a stone pillar, a wooden
    // crate and a metal ball.
    static void courtyard() {
        Renderer& r = *renderer_;
        const Material bricks{{0.62f, 0.3f, 0.22f, 1.0f}, Pattern::Brick, 1.0f, {}, false};
        const Material grass{{0.3f, 0.5f, 0.18f, 1.0f}, Pattern::Grass, 1.0f, {}, false};
        const Material stone{{0.55f, 0.55f, 0.52f, 1.0f}, Pattern::Stone, 1.0f, {}, false};
        const Material wood{{0.55f, 0.36f, 0.2f, 1.0f}, Pattern::Wood, 1.0f, {}, false};
        // What is recorded up to end_static is drawn by later frames with no further calls, so the
        // tests call this before begin_frame.
        r.begin_static();
        r.add_static(r.mesh_plane(), grass, trs({0, 0, 10}, {40, 1, 40}));
        r.add_static(r.mesh_box(), bricks, trs({-4, 1.25f, 6}, {0.4f, 2.5f, 24}));
        r.add_static(r.mesh_box(), bricks, trs({4, 1.25f, 6}, {0.4f, 2.5f, 24}));
        r.add_static(r.mesh_box(), bricks, trs({-1.5f, 1.25f, 14}, {5.0f, 2.5f, 0.4f}));
        r.add_static(r.mesh_box(), stone, trs({2.2f, 1.0f, 9}, {0.8f, 2.0f, 0.8f}));
        r.add_static(r.mesh_box(), wood, trs({-2.2f, 0.5f, 3}, {1, 1, 1}, 25.0f));
        r.end_static();
    }

    // A dynamic draw, which lasts for one frame: it belongs between begin_frame and finish.
    static void metal_ball() {
        const Material metal{{0.75f, 0.77f, 0.8f, 1.0f}, Pattern::Metal, 1.0f, {}, false};
        renderer_->draw(renderer_->mesh_sphere(), metal, trs({0.6f, 0.6f, 2.5f}, glm::vec3(1.2f)));
    }

    static inline std::unique_ptr<SdlWindow> window_;
    static inline std::unique_ptr<Renderer> renderer_;
    static inline std::string skip_reason_;
};

TEST_F(RenderTest, DayCourtyardHasSkyAboveFloorBelowAndDetailedWalls) {
    courtyard();
    renderer_->begin_frame(frame());
    metal_ball();
    const Image img = finish("day");
    ASSERT_EQ(img.w, kWidth);
    ASSERT_EQ(img.h, kHeight);
    // Patterns, shading and the sky's gradient yield thousands of colours, while flat fills would
    // leave a handful.
    EXPECT_GT(distinct_colours(img), 2000);

    // Row 0 is the top of the picture, so this strip is the sky and the last ten rows are the
    // floor.
    const glm::vec3 sky = img.mean(kWidth / 2 - 40, 0, kWidth / 2 + 40, 10);
    EXPECT_GT(sky.b, sky.r + 30.0f) << "blue sky at the top";
    const glm::vec3 floor = img.mean(kWidth / 2 - 60, kHeight - 10, kWidth / 2 + 60, kHeight);
    EXPECT_GT(floor.g, floor.r) << "green floor at the bottom";
    EXPECT_GT(floor.g, floor.b);
    // The sunlit right wall is brick: reddish, with mortar lines making it vary a lot.
    const glm::vec3 wall = img.mean(kWidth - 40, kHeight / 2 - 20, kWidth - 5, kHeight / 2 + 20);
    EXPECT_GT(wall.r, wall.b + 20.0f);
    // 765 is three channels at 255, the brightest possible sum, so the first pixel read sets both
    // bounds. The loop then walks 80 rows down a single column of the wall.
    int lo = 765;
    int hi = 0;
    for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y) {
        const glm::ivec4 p = img.at(kWidth - 20, y);
        lo = std::min(lo, p.r + p.g + p.b);
        hi = std::max(hi, p.r + p.g + p.b);
    }
    EXPECT_GT(hi - lo, 60) << "bricks and mortar differ";
}

TEST_F(RenderTest, NightSkyIsDarkWithStarsAndBlendLiesBetween) {
    // Looks 35 degrees up with nothing else drawn, so the upper half of the picture is pure sky.
    // The three pictures differ in the sky and in the light that frame picks for its kind.
    auto sky_only = [&](SkyDesc::Kind kind, float blend, const std::string& name) {
        FrameDesc f = frame(kind);
        f.camera.rotation = glm::angleAxis(glm::radians(-35.0f), glm::vec3(1, 0, 0));
        f.sky.blend = blend;
        f.sun.direction = {0.25f, -0.45f, -0.85f}; // sun or moon in view, up and ahead
        renderer_->begin_frame(f);
        return finish(name);
    };
    const Image day = sky_only(SkyDesc::Kind::Day, 0.0f, "sky_day");
    const Image night = sky_only(SkyDesc::Kind::Night, 0.0f, "sky_night");
    const Image dusk = sky_only(SkyDesc::Kind::Blend, 0.5f, "sky_blend");

    const glm::vec3 d = day.mean(0, 0, kWidth, kHeight / 2);
    const glm::vec3 n = night.mean(0, 0, kWidth, kHeight / 2);
    const glm::vec3 b = dusk.mean(0, 0, kWidth, kHeight / 2);
    EXPECT_GT(d.b, 150.0f);
    EXPECT_LT(n.b, 40.0f);
    // A margin of 20 on both sides, so a blend that merely shows the day or the night sky fails.
    EXPECT_GT(b.b, n.b + 20.0f);
    EXPECT_LT(b.b, d.b - 20.0f);

    // Stars: bright points on a dark sky.
    int stars = 0;
    // Starts at 1 because each pixel is compared with its neighbour up and to the left. That
    // comparison keeps a broad even glow from counting as stars; a point has to stand out from the
    // pixel beside it.
    for (int y = 1; y < kHeight / 2; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            const glm::ivec4 p = night.at(x, y);
            if (p.r + p.g + p.b > 300 && night.at(x - 1, y - 1).b < p.b) {
                ++stars;
            }
        }
    }
    EXPECT_GT(stars, 30);
}

// The fog's veil over every kind of sky: none of it leaves the sky, all of it is the fog's
// colour, half of it lies halfway.
TEST_F(RenderTest, TheFogVeilsEveryKindOfSkyByItsShare) {
    for (const SkyDesc::Kind kind :
         {SkyDesc::Kind::Day, SkyDesc::Kind::Night, SkyDesc::Kind::Blend}) {
        const std::string name = "sky_veil_" + std::to_string(static_cast<int>(kind));
        SCOPED_TRACE(name);
        // Averages the upper half for one share of the veil. Camera and sky stay the same between
        // calls, so the averages differ by the veil alone.
        auto upper_half = [&](float veil) {
            FrameDesc f = frame(kind);
            f.camera.rotation = glm::angleAxis(glm::radians(-35.0f), glm::vec3(1, 0, 0));
            f.sky.blend = 0.5f;
            f.fog.color = {0.9f, 0.1f, 0.1f};
            f.sky_veil = veil;
            renderer_->begin_frame(f);
            return finish(name).mean(0, 0, kWidth, kHeight / 2);
        };
        const glm::vec3 clear = upper_half(0.0f);
        const glm::vec3 half = upper_half(0.5f);
        const glm::vec3 full = upper_half(1.0f);
        // The bare sky is bluer than it is red, which the strongly red fog would reverse if any of
        // it leaked in at a share of 0.
        EXPECT_LT(clear.r, clear.b);
        // 0.9 of 255 is 229.5, and the tolerance of 1.5 takes up the rounding to bytes.
        EXPECT_NEAR(full.r, 0.9f * 255.0f, 1.5f);
        EXPECT_NEAR(full.g, 0.1f * 255.0f, 1.5f);
        EXPECT_NEAR(full.b, 0.1f * 255.0f, 1.5f);
        for (int c = 0; c < 3; ++c) {
            // Mixing is linear, so the average of the half-veiled pixels equals the midpoint of
            // the two averages, and no pixel-by-pixel comparison is needed.
            EXPECT_NEAR(half[c], (clear[c] + full[c]) * 0.5f, 1.5f) << c;
        }
    }
}

TEST_F(RenderTest, LeftHandedCameraSeesPlusXOnTheRightAndTurnsClockwise) {
    const Material red{{1, 0, 0, 1}, Pattern::None, 1.0f, {}, true};
    const Material blue{{0, 0, 1, 1}, Pattern::None, 1.0f, {}, true};
    // Counts the pixels of one pure colour in the left and right halves. The modulo picks the
    // other two channels: for channel 0 they are 1 and 2, for channel 2 they are 0 and 1.
    auto side_of = [](const Image& img, int channel) {
        int left = 0;
        int right = 0;
        for (int y = 0; y < img.h; ++y) {
            for (int x = 0; x < img.w; ++x) {
                const glm::ivec4 p = img.at(x, y);
                if (p[channel] > 200 && p[(channel + 1) % 3] < 40 && p[(channel + 2) % 3] < 40) {
                    (x < img.w / 2 ? left : right)++;
                }
            }
        }
        return glm::ivec2(left, right);
    };
    FrameDesc f = frame();
    f.camera.position = {0, 0, 0};
    // glm's quaternion constructor takes w first, so this is no rotation at all: the camera looks
    // down +Z.
    f.camera.rotation = glm::quat(1, 0, 0, 0);
    // Fog would tint the spheres, and side_of counts only nearly pure colours.
    f.fog.enabled = false;
    renderer_->begin_frame(f);
    renderer_->draw(renderer_->mesh_sphere(), red, trs({2, 0, 6}, glm::vec3(1)));
    renderer_->draw(renderer_->mesh_sphere(), blue, trs({0, 0, -6}, glm::vec3(1)));
    const glm::ivec2 ahead = side_of(finish("handedness"), 0);
    // The whole sphere must lie right of the middle: a single red pixel on the left fails.
    EXPECT_EQ(ahead.x, 0);
    EXPECT_GT(ahead.y, 500) << "+X is on the right when looking down +Z";

    // A positive turn about +Y is clockwise seen from above: the camera then faces +X, with
    // +Z on its left.
    f.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    renderer_->begin_frame(f);
    // For the turned camera this is 6 ahead and 2 to the left.
    renderer_->draw(renderer_->mesh_sphere(), red, trs({6, 0, 2}, glm::vec3(1)));
    const glm::ivec2 turned = side_of(finish("turned"), 0);
    EXPECT_GT(turned.x, 500) << "+Z is on the left when facing +X";
    EXPECT_EQ(turned.y, 0);
}

TEST_F(RenderTest, StaticMazeOfSixHundredBoxesDrawsInAFewCallsAndMatchesDynamicDraws) {
    // Plain lit colours: static patterns follow the world, dynamic ones follow the object.
    const Material mats[3] = {{{0.62f, 0.3f, 0.22f, 1.0f}, Pattern::None, 1.0f, {}, false},
                              {{0.5f, 0.5f, 0.5f, 1.0f}, Pattern::None, 1.0f, {}, false},
                              {{0.4f, 0.42f, 0.65f, 1.0f}, Pattern::None, 1.0f, {}, false}};
    std::vector<std::pair<int, glm::mat4>> boxes;
    // A grid of 30 by 20 cells, 2 apart, with x from -29 to 29 and z from 2 to 40. The parity
    // makes long sides alternate like a chessboard: cell (0, 0) runs along x, cell (1, 0) along z.
    for (int i = 0; i < 600; ++i) {
        const int gx = i % 30;
        const int gz = i / 30;
        const bool along_x = (gx * 7 + gz * 3) % 2 == 0;
        boxes.emplace_back(
            i % 3, trs({gx * 2.0f - 29.0f, 1.25f, gz * 2.0f + 2.0f},
                       along_x ? glm::vec3(2.0f, 2.5f, 0.3f) : glm::vec3(0.3f, 2.5f, 2.0f)));
    }
    FrameDesc f = frame();
    // High up and tilted 40 degrees down, so that the whole grid is in view and the triangle count
    // below is exact.
    f.camera.position = {0, 12, -8};
    f.camera.rotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0));

    renderer_->begin_static();
    for (const auto& [m, model] : boxes) {
        renderer_->add_static(renderer_->mesh_box(), mats[m], model);
    }
    // Degenerate matrices are dropped, not drawn as slivers.
    renderer_->add_static(renderer_->mesh_box(), mats[0], glm::mat4(0.0f));
    renderer_->end_static();
    renderer_->begin_frame(f);
    const Image batched = finish("maze_static");
    EXPECT_LE(renderer_->stats().draw_calls, 10);
    // 600 boxes of 12 triangles and one for the sky make 7201. The zero matrix would add 12 more
    // if it were not dropped.
    EXPECT_EQ(renderer_->stats().triangles, 600 * 12 + 1) << "boxes plus the sky";

    // Without this the second picture would hold the boxes twice, once from the batch and once
    // from the draws.
    renderer_->clear_static();
    renderer_->begin_frame(f);
    for (const auto& [m, model] : boxes) {
        renderer_->draw(renderer_->mesh_box(), mats[m], model);
    }
    // The dynamic path has to drop a box scaled to nothing as well.
    renderer_->draw(renderer_->mesh_box(), mats[0], glm::scale(glm::mat4(1.0f), glm::vec3(0)));
    const Image dynamic = finish("maze_dynamic");
    EXPECT_LE(renderer_->stats().draw_calls, 10);
    EXPECT_EQ(renderer_->stats().triangles, 600 * 12 + 1);

    // A pixel counts once, however many of its channels are off by more than 24; hence the break.
    // The limit is 780 * 360 / 200, or 1404 pixels, which leaves room for small differences along
    // edges.
    int differing = 0;
    for (std::size_t i = 0; i < batched.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(batched.rgba[i + c] - dynamic.rgba[i + c]) > 24) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LT(differing, kWidth * kHeight / 200) << "static and dynamic boxes look alike";
}

TEST_F(RenderTest, StaticGeometryOutOfViewIsNotDrawnAndComesBackInView) {
    // Rows of walls far ahead of and far behind the camera, a chunk each.
    const Material plain{{0.6f, 0.5f, 0.4f, 1.0f}, Pattern::Brick, 1.0f, {}, false};
    renderer_->begin_static();
    // Ten walls ahead and four behind, so the triangle count alone tells which row was drawn.
    for (int i = 0; i < 10; ++i) {
        const float x = static_cast<float>(i) * 3.0f + 1.0f;
        renderer_->add_static(renderer_->mesh_box(), plain, trs({x, 1.25f, 150.0f}, {2, 2.5f, 1}));
    }
    for (int i = 0; i < 4; ++i) {
        const float x = static_cast<float>(i) * 3.0f + 6.0f;
        renderer_->add_static(renderer_->mesh_box(), plain, trs({x, 1.25f, -150.0f}, {2, 2.5f, 1}));
    }
    renderer_->end_static();
    struct Case {
        const char* name;
        float yaw;
        long long triangles;
    };
    // Yaw 0 sees the ten walls, 121 triangles with the sky; yaw 180 sees the four, 49. At yaw 90
    // both rows are about 150 off to the side and at most 19 ahead, far outside the view, which
    // leaves the sky's single triangle.
    for (const Case& c : {Case{"ahead", 0.0f, 10 * 12 + 1}, Case{"behind", 180.0f, 4 * 12 + 1},
                          Case{"aside", 90.0f, 1}}) {
        FrameDesc f = frame();
        f.camera.position = {10.0f, 1.7f, 0.0f};
        f.camera.rotation = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0));
        renderer_->begin_frame(f);
        const Image img = finish(std::string("culled_") + c.name);
        EXPECT_EQ(renderer_->stats().triangles, c.triangles) << c.name;
        // One call for the sky and one for the visible row of walls.
        EXPECT_EQ(renderer_->stats().draw_calls, c.triangles > 1 ? 2 : 1) << c.name;
        // What is drawn is still there: the walls show below the horizon straight ahead.
        if (c.triangles > 1) {
            // The camera is level at 1.7 and the walls are 150 away, so their feet come about 3.5
            // pixels below the middle of the picture. Three rows down still hits a wall.
            const glm::ivec4 wall = img.at(kWidth / 2, kHeight / 2 + 3);
            const glm::ivec4 sky = img.at(kWidth / 2, 5);
            EXPECT_NE(wall, sky) << c.name;
        }
    }
}

TEST_F(RenderTest, OverlayQuadsLandOnTheirPixelsInSubmissionOrder) {
    const std::uint8_t checker[16] = {255, 0, 0,   255, 0,   255, 0, 255,  // top: red, green
                                      0,   0, 255, 255, 255, 255, 0, 255}; // bottom: blue, yellow
    const TextureId tex = renderer_->create_texture(2, 2, checker);
    renderer_->begin_frame(frame());
    renderer_->draw_quad({100, 50, 120, 80}, 0, {1, 0, 1, 1});
    // The two quads share x 160 to 219 and y 90 to 129. Points inside that patch show the blend,
    // points outside it a single quad.
    renderer_->draw_quad({160, 90, 120, 80}, 0, {1, 1, 1, 0.5f}); // half over the first
    renderer_->draw_quad({400, 40, 100, 100}, tex, {1, 1, 1, 1});
    // A radius of 50 on a quad of 100 by 100 rounds it into a full circle.
    renderer_->draw_quad({550, 40, 100, 100}, 0, {0, 1, 1, 1}, {0, 0, 1, 1}, 50.0f); // a disc
    const Image img = finish("overlay");
    // The texture is released after the frame that uses it has been drawn and read back.
    renderer_->destroy_texture(tex);

    const glm::ivec4 inside = img.at(110, 60);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.b, 255);
    // Edges are exact: the quad covers x 100..219, y 50..129.
    EXPECT_EQ(img.at(100, 50), inside);
    EXPECT_EQ(img.at(219, 51), inside);
    EXPECT_EQ(img.at(101, 129), inside);
    EXPECT_NE(img.at(99, 60), inside);
    EXPECT_NE(img.at(110, 49), inside);
    // The half-white quad drawn later lightens the magenta under it.
    const glm::ivec4 over = img.at(200, 120);
    // Half white over magenta lifts green from 0 to about 128, while red is already at 255 and
    // stays there.
    EXPECT_NEAR(over.g, 128, 3);
    EXPECT_EQ(over.r, 255);

    // Texture rows run top-down: the top-left texel lands top-left.
    const glm::ivec4 tl = img.at(405, 45);
    const glm::ivec4 br = img.at(495, 135);
    EXPECT_GT(tl.r, 200);
    EXPECT_LT(tl.g + tl.b, 60);
    EXPECT_GT(br.r + br.g, 400);
    EXPECT_LT(br.b, 60);

    const glm::ivec4 centre = img.at(600, 90);
    EXPECT_EQ(centre, glm::ivec4(0, 255, 255, 255));
    // This pixel is about 66 from the centre, beyond the radius of 50.
    EXPECT_NE(img.at(553, 43), centre) << "the disc leaves its corners";
}

TEST_F(RenderTest, ExactTexturesGiveEachPixelItsNearestTexel) {
    const std::uint8_t red_blue[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    // The same two texels under two filters, so any difference between the rows comes from the
    // filter.
    const TextureId smooth = renderer_->create_texture(2, 1, red_blue);
    const TextureId exact = renderer_->create_texture(2, 1, red_blue, Renderer::Filter::Exact);
    FrameDesc f = frame();
    f.draw_world = false;
    renderer_->begin_frame(f);
    renderer_->draw_quad({0, 0, 100, 10}, smooth, {1, 1, 1, 1});
    renderer_->draw_quad({0, 20, 100, 10}, exact, {1, 1, 1, 1});
    const Image img = finish("texture_filters");
    renderer_->destroy_texture(smooth);
    renderer_->destroy_texture(exact);
    // Just left of the middle: a blend of both texels, or the left one alone.
    const glm::ivec4 blended = img.at(45, 5);
    EXPECT_GT(blended.b, 40);
    EXPECT_LT(blended.r, 240);
    EXPECT_EQ(img.at(45, 25), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(img.at(55, 25), glm::ivec4(0, 0, 255, 255));
}

TEST_F(RenderTest, AnInvisibleQuadCostsNothing) {
    FrameDesc f = frame();
    f.draw_world = false;
    renderer_->begin_frame(f);
    // Covers the whole viewport with alpha 0, so it would show up in the count if it were
    // submitted.
    renderer_->draw_quad({0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 0,
                         {1, 1, 1, 0});
    renderer_->draw_quad({10, 10, 20, 20}, 0, {1, 0, 0, 1});
    const Image img = finish("invisible_quad");
    // Two triangles make one quad.
    EXPECT_EQ(renderer_->stats().triangles, 2) << "only the visible quad is drawn";
    EXPECT_EQ(img.at(15, 15), glm::ivec4(255, 0, 0, 255));
}

// A fully opaque quad over the whole viewport (an interstitial's backdrop) hides the world and
// every quad before it, so none of them is drawn; anything that lets the world show is drawn.
TEST_F(RenderTest, AnOpaqueFullScreenQuadSparesTheWorldUnderIt) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const TextureId tex = renderer_->create_texture(1, 1, white);
    const auto w = static_cast<float>(kWidth);
    const auto h = static_cast<float>(kHeight);
    struct Case {
        const char* name;
        QuadRect rect;
        TextureId texture;
        float alpha;
        float radius;
        // The caller's word that the texture has no see-through texels. `hides` is the outcome the
        // test expects.
        bool solid;
        bool hides;
    };
    // The first two hide what lies under them, one of them reaching past the viewport on all
    // sides. Each of the others breaks a single condition: texels not declared solid, alpha just
    // below 1, rounded corners, or an uncovered column at the left.
    const Case cases[] = {
        {"flat and opaque", {0, 0, w, h}, 0, 1.0f, 0.0f, false, true},
        {"solid texels", {-5, -5, w + 10, h + 10}, tex, 1.0f, 0.0f, true, true},
        {"texels that may be see-through", {0, 0, w, h}, tex, 1.0f, 0.0f, false, false},
        {"translucent", {0, 0, w, h}, 0, 0.99f, 0.0f, false, false},
        {"rounded corners", {0, 0, w, h}, 0, 1.0f, 4.0f, false, false},
        {"a pixel short", {1, 0, w - 1, h}, 0, 1.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        renderer_->begin_frame(frame());
        // The box stands for the world and the small green quad for an earlier overlay; a hiding
        // cover must remove both from the count.
        renderer_->draw(renderer_->mesh_box(), Material{}, trs({0, 1, 0}, glm::vec3(1)));
        renderer_->draw_quad({100, 100, 20, 20}, 0, {0, 1, 0, 1}); // under the cover
        renderer_->draw_quad(c.rect, c.texture, {0.2f, 0.4f, 0.6f, c.alpha}, {0, 0, 1, 1}, c.radius,
                             c.solid);
        renderer_->draw_quad({10, 10, 20, 20}, 0, {1, 0, 0, 1});
        const Image img = finish("opaque_cover");
        const FrameStats& stats = renderer_->stats();
        if (c.hides) {
            // Two quads of two triangles each: no sky, no box and no green quad.
            EXPECT_EQ(stats.triangles, 4) << c.name << ": only the cover and the quad on it";
            // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. The white texture leaves that tint
            // unchanged.
            EXPECT_EQ(img.at(kWidth / 2, kHeight / 2), glm::ivec4(51, 102, 153, 255)) << c.name;
        } else {
            // The three quads alone make 6 triangles, so more than 6 means that the world was
            // drawn too.
            EXPECT_GT(stats.triangles, 6) << c.name << ": the world is drawn";
        }
        EXPECT_EQ(img.at(15, 15), glm::ivec4(255, 0, 0, 255)) << c.name;
    }
    renderer_->destroy_texture(tex);
}

// Images packed into one atlas come back pixel for pixel at 1:1, with flat quads beside them,
// in a single draw; when a frame's images no longer fit, the atlas starts again, larger, and
// keeps them exact.
TEST_F(RenderTest, AtlasImagesAndFlatQuadsDrawExactlyInOneCall) {
    // Each image a distinct colour per column, so a wrong or shifted rect shows.
    auto image = [](int w, int h, int seed) {
        // Red follows the column, green the row and blue the seed, so a sample taken from a wrong
        // place or a wrong image has a different colour.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = static_cast<std::uint8_t>(40 + (x * 7 + seed * 50) % 200);
                p[1] = static_cast<std::uint8_t>(40 + (y * 11 + seed * 30) % 200);
                p[2] = static_cast<std::uint8_t>(seed * 40);
                p[3] = 255;
            }
        }
        return px;
    };
    struct Case {
        int width;
        int height;
    };
    constexpr int kCount = 3;
    // The second grows wider and taller on its first frame.
    for (const Case c : {Case{256, 256}, Case{32, 16}}) {
        TextureAtlas atlas(c.width, c.height);
        std::vector<std::vector<std::uint8_t>> pixels;
        // A request points at the pixel data and does not own it, so `pixels` and `big` live in
        // the same scope as the requests and outlast both frames.
        std::vector<TextureAtlas::Request> requests;
        for (int i = 0; i < kCount; ++i) {
            pixels.push_back(image(60, 40, i + 1));
        }
        for (int i = 0; i < kCount; ++i) {
            requests.push_back(
                {"img" + std::to_string(i), 60, 40, pixels[static_cast<std::size_t>(i)].data()});
        }
        // The second frame keeps those images and brings one too big for what is left.
        const std::vector<std::uint8_t> big = image(250, 230, 5);
        // The first frame packs the three small images. The second asks for the same ones plus the
        // big one, which forces the atlas to start again while they are in use.
        for (int frame_no = 0; frame_no < 2; ++frame_no) {
            if (frame_no == 1) {
                requests.push_back({"big", 250, 230, big.data()});
            }
            FrameDesc overlay_only = frame();
            overlay_only.draw_world = false;
            renderer_->begin_frame(overlay_only);
            // Placed before any quad is drawn: the atlas may start again here, so its texture and
            // rectangles are read afterwards.
            const std::vector<QuadRect> uvs = atlas.place(*renderer_, requests);
            for (int i = 0; i < kCount; ++i) {
                renderer_->draw_quad({20.0f + 80.0f * static_cast<float>(i), 20, 60, 40},
                                     atlas.texture(), {1, 1, 1, 1},
                                     uvs[static_cast<std::size_t>(i)]);
            }
            // Uses the atlas's own white spot rather than texture 0, so that the flat quad can
            // share the texture, and with it the single draw call, with the images.
            renderer_->draw_quad({20, 100, 50, 50}, atlas.texture(), {0, 1, 0, 1}, atlas.white());
            const Image img = finish("atlas");
            EXPECT_EQ(renderer_->stats().draw_calls, 1);
            EXPECT_EQ(img.at(45, 125), glm::ivec4(0, 255, 0, 255));
            for (int i = 0; i < kCount; ++i) {
                const std::uint8_t* src = pixels[static_cast<std::size_t>(i)].data();
                // The first and last pixels catch a rectangle that is off by one, and the inner
                // one catches stretching.
                for (const glm::ivec2 at :
                     {glm::ivec2(0, 0), glm::ivec2(59, 39), glm::ivec2(31, 17)}) {
                    const std::uint8_t* p = src + (at.y * 60 + at.x) * 4;
                    EXPECT_EQ(img.at(20 + 80 * i + at.x, 20 + at.y),
                              glm::ivec4(p[0], p[1], p[2], 255))
                        << "image " << i << " at " << at.x << "," << at.y << " atlas " << c.width;
                }
            }
        }
        // Both starting sizes end here. The big image leaves 6 columns of the 256 free, and its
        // 230 rows with the 40 of a small image make 270, too many for 256.
        EXPECT_EQ(atlas.width(), 256);
        EXPECT_EQ(atlas.height(), 512);
    }
}

// Six panels in one colour, one per pattern: each pattern adds detail a plain surface lacks.
TEST_F(RenderTest, EveryPatternDrawsItsOwnDetail) {
    const Pattern patterns[6] = {Pattern::None,  Pattern::Brick, Pattern::Stone,
                                 Pattern::Grass, Pattern::Wood,  Pattern::Metal};
    const glm::vec4 colours[6] = {{0.6f, 0.6f, 0.6f, 1},    {0.62f, 0.3f, 0.22f, 1},
                                  {0.55f, 0.55f, 0.52f, 1}, {0.3f, 0.5f, 0.18f, 1},
                                  {0.55f, 0.36f, 0.2f, 1},  {0.7f, 0.72f, 0.76f, 1}};
    FrameDesc f = frame();
    // Level with the panels' middle and square to them, so that all six are seen at the same
    // height and distance.
    f.camera.position = {0, 1.5f, -3.2f};
    f.camera.rotation = glm::quat(1, 0, 0, 0);
    f.sun.direction = {0.4f, -0.5f, 0.8f};
    renderer_->begin_frame(f);
    for (int i = 0; i < 6; ++i) {
        const Material m{colours[i], patterns[i], 1.0f, {}, false};
        renderer_->draw(renderer_->mesh_box(), m,
                        trs({-2.75f + 1.1f * static_cast<float>(i), 1.5f, 0}, {1.0f, 2.4f, 0.2f}));
    }
    const Image img = finish("patterns");
    // Measures how much a panel's pixels stray from their average colour. It finds the panel by
    // projecting its centre onto the screen: panel 0 at x -2.75 comes to about -1.54 half-heights,
    // or 276 pixels left of the middle, at column 114.
    auto spread = [&](int panel) {
        // The panels' faces are 3.1 m ahead; the view is 60 degrees high.
        const float x =
            (-2.75f + 1.1f * static_cast<float>(panel)) / 3.1f / std::tan(glm::radians(30.0f));
        const int cx = kWidth / 2 + static_cast<int>(x * static_cast<float>(kHeight) / 2.0f);
        // A patch of 40 by 120 pixels. A panel is about 100 pixels wide here, so the patch stays
        // clear of its edges and of the gaps.
        const glm::vec3 m = img.mean(cx - 20, kHeight / 2 - 60, cx + 20, kHeight / 2 + 60);
        float var = 0.0f;
        for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y) {
            for (int x = cx - 20; x < cx + 20; ++x) {
                const glm::vec3 d = glm::vec3(img.at(x, y)) - m;
                // Adds up the squared distance in all three channels; the division by the 4800
                // pixels of the patch turns the sum into a variance.
                var += glm::dot(d, d);
            }
        }
        return var / (40.0f * 120.0f);
    };
    // The panel without a pattern sets the baseline, so shading alone does not count as detail.
    const float plain = spread(0);
    for (int i = 1; i < 6; ++i) {
        EXPECT_GT(spread(i), plain + 20.0f) << "pattern " << i;
    }
}

TEST_F(RenderTest, NightCourtyardIsLitByTheMoon) {
    courtyard();
    renderer_->begin_frame(frame(SkyDesc::Kind::Night));
    metal_ball();
    const Image img = finish("night");
    const glm::vec3 all = img.mean(0, 0, kWidth, kHeight);
    // On average each channel stays below 80 of 255, which makes the picture dark as a whole.
    EXPECT_LT(all.r + all.g + all.b, 3 * 80.0f);
    // Dark but not black: the moonlit walls and floor must still show many shades.
    EXPECT_GT(distinct_colours(img), 500);
}

} // namespace
} // namespace nm
