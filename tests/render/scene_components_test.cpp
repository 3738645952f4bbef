// Render components as scene files set them, and the environment's sky table, without a window.

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/render/environment.h"
#include "engine/render/scene_components.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace nm {
namespace {

using nlohmann::json;

// Writes a scene holding one object named "Thing" with the given components and returns its path.
// The process id keeps parallel test runs apart and the leaf keeps cases within a run apart; a
// repeated leaf would overwrite the earlier file. The caller removes the file.
std::filesystem::path write_scene(const std::string& leaf, const json& components) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("nm_render_" + std::to_string(::getpid()) + "_" + leaf + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can open the path. The extra pair of braces after "objects" makes an array holding
    // one object.
    std::ofstream(path) << json{{"name", "S"},
                                {"objects", {{{"name", "Thing"}, {"components", components}}}}}
                               .dump();
    return path;
}

TEST(RenderComponents, SceneFileSetsEveryField) {
    const auto file = write_scene(
        "fields", json::array({
                      {{"type", "MeshRenderer"},
                       {"mesh", "capsule"},
                       {"color", {0.1, 0.2, 0.3, 0.5}},
                       {"pattern", "wood"},
                       {"patternScale", 2},
                       {"emissive", {0.4, 0.5, 0.6}},
                       {"unlit", true},
                       {"static", true}},
                      {{"type", "Camera"}, {"fov", 75}, {"near", 0.3}, {"far", 90}},
                      {{"type", "Light"}, {"color", {0.9, 0.8, 0.7}}, {"intensity", 0.5}},
                  }));
    Scene scene("S", 0);
    load_scene_file(scene, file);
    // Removed before the first ASSERT, because a failed ASSERT returns from the test at once and
    // would leave the file behind.
    std::filesystem::remove(file);
    const Object& o = *scene.find("Thing");
    const auto* r = o.get_component<MeshRenderer>();
    // ASSERT rather than EXPECT, since the lines below dereference the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, MeshShape::Capsule);
    EXPECT_TRUE(r->is_static);
    // One comparison covers colour, pattern, pattern scale, emissive and unlit, in the order
    // Material declares them. The static flag belongs to the component, not to the material, so it
    // has its own check above.
    const Material expected{
        {0.1f, 0.2f, 0.3f, 0.5f}, Pattern::Wood, 2.0f, {0.4f, 0.5f, 0.6f}, true};
    EXPECT_EQ(r->material(), expected);
    const auto* cam = o.get_component<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fov, 75.0f);
    EXPECT_FLOAT_EQ(cam->near_plane, 0.3f);
    EXPECT_FLOAT_EQ(cam->far_plane, 90.0f);
    const auto* light = o.get_component<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->color, Vec3(0.9f, 0.8f, 0.7f));
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
}

// One component that must fail to load. The name is used both as the scene file's leaf and as the
// test's suffix, so it has to be unique and made of letters, digits and underscores only.
struct BadField {
    const char* name;
    json component;
    // Searched for with its quotes, as in field "mesh", so a longer field name that merely
    // contains it does not match.
    const char* field;
    const char* said; // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadField. A failing case then shows its JSON.
void PrintTo(const BadField& bad, std::ostream* os) {
    *os << bad.component.dump();
}

class RenderComponentErrors : public ::testing::TestWithParam<BadField> {};

TEST_P(RenderComponentErrors, NameTheFileObjectAndField) {
    const BadField& bad = GetParam();
    const auto file = write_scene(bad.name, json::array({bad.component}));
    Scene scene("S", 0);
    try {
        // Loading has to throw for every case. Only DataError is caught; an exception of another
        // type escapes to GoogleTest and fails the test.
        load_scene_file(scene, file);
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
        EXPECT_NE(what.find("object \"Thing\""), std::string::npos) << what;
        EXPECT_NE(what.find(std::string("field \"") + bad.field + "\""), std::string::npos) << what;
        EXPECT_NE(what.find(bad.said), std::string::npos) << what;
    }
    // Reached whether the load threw DataError or not, because ADD_FAILURE and EXPECT do not
    // return from the test.
    std::filesystem::remove(file);
}

// The expected texts are fragments. The lists of allowed names stop after the third or fourth
// entry, so shapes and patterns can be added at the end without touching these cases, but
// reordering the first ones breaks them. "Box" being refused pins that mesh names are
// case-sensitive, and the number 2 that an enum value is no substitute for a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderComponentErrors,
    ::testing::Values(
        BadField{"mesh",
                 {{"type", "MeshRenderer"}, {"mesh", "teapot"}},
                 "mesh",
                 "unknown mesh \"teapot\" (expected one of box, plane, sphere"},
        BadField{"mesh_case", {{"type", "MeshRenderer"}, {"mesh", "Box"}}, "mesh", "\"Box\""},
        BadField{"mesh_number", {{"type", "MeshRenderer"}, {"mesh", 2}}, "mesh", "mesh 2"},
        BadField{"pattern",
                 {{"type", "MeshRenderer"}, {"pattern", "plaid"}},
                 "pattern",
                 "unknown pattern \"plaid\" (expected one of none, brick, stone, grass"},
        BadField{"color",
                 {{"type", "MeshRenderer"}, {"color", {1, 0, 0}}},
                 "color",
                 "list of 4 numbers"},
        BadField{"fov", {{"type", "Camera"}, {"fov", "wide"}}, "fov", "number"}),
    [](const auto& info) { return std::string(info.param.name); });

// A day and a night sky like the maze's, and blends of them.
const json kSkies = {
    {"day", {{"kind", "day"}, {"zenith", {0.2, 0.4, 0.8}}, {"horizon", {0.7, 0.8, 0.9}}}},
    {"night", {{"kind", "night"}, {"zenith", {0.0, 0.0, 0.1}}, {"horizon", {0.1, 0.1, 0.2}}}},
    {"dusk", {{"kind", "blend"}, {"day", "day"}, {"night", "night"}, {"blend", 0.25}}},
    {"inline",
     {{"kind", "blend"},
      {"day", {{"zenith", {1, 0, 0}}}},
      {"night", {{"horizon", {0, 1, 0}}}},
      {"blend", 1}}},
};

class EnvironmentTest : public ::testing::Test {
protected:
    // The log capture is static state shared by all tests in the process, and the tests below
    // assert exact line counts, so each one has to start from an empty capture.
    void SetUp() override {
        Log::set_capture(false); // drops earlier tests' lines
        Log::set_capture(true);
    }
};

TEST_F(EnvironmentTest, SkiesByKindAndBlendsOfOtherSkies) {
    Environment env(json{{"skies", kSkies}, {"sky", "night"}});
    // An empty name asks for the default sky.
    EXPECT_EQ(env.sky("").kind, SkyDesc::Kind::Night) << "the default named by \"sky\"";
    const SkyDesc& day = env.sky("day");
    EXPECT_EQ(day.kind, SkyDesc::Kind::Day);
    EXPECT_EQ(day.day.zenith, glm::vec3(0.2f, 0.4f, 0.8f));
    // The "day" entry gives no ground colour, so the value must equal that of a
    // default-constructed SkyDesc.
    EXPECT_EQ(day.day.ground, SkyDesc{}.day.ground) << "missing colours keep the built-in ones";
    EXPECT_EQ(env.sky("night").night.horizon, glm::vec3(0.1f, 0.1f, 0.2f));

    // A blend may name its two halves: the day colours come from the "day" entry and the night
    // colours from "night", while the blend factor is its own.
    const SkyDesc& dusk = env.sky("dusk");
    EXPECT_EQ(dusk.kind, SkyDesc::Kind::Blend);
    EXPECT_FLOAT_EQ(dusk.blend, 0.25f);
    EXPECT_EQ(dusk.day.zenith, glm::vec3(0.2f, 0.4f, 0.8f));
    EXPECT_EQ(dusk.night.zenith, glm::vec3(0.0f, 0.0f, 0.1f));
    // The halves may also be written in place as objects, which then need no kind of their own.
    const SkyDesc& inline_blend = env.sky("inline");
    EXPECT_EQ(inline_blend.day.zenith, glm::vec3(1, 0, 0));
    EXPECT_EQ(inline_blend.night.horizon, glm::vec3(0, 1, 0));
    // A valid table must load and answer lookups without a single line from the renderer.
    EXPECT_EQ(Log::count_containing("render:"), 0u);
}

TEST_F(EnvironmentTest, FramesFollowTheSkyUnlessTheSceneSaysOtherwise) {
    Environment env(json{{"skies", kSkies}});
    FrameDesc day;
    env.apply("", day);
    EXPECT_EQ(day.sky.day.zenith, glm::vec3(0.2f, 0.4f, 0.8f)) << "\"day\" is the default";
    EXPECT_EQ(day.fog.color, glm::vec3(0.7f, 0.8f, 0.9f)) << "fog fades into the horizon";
    EXPECT_EQ(day.clear_color, day.fog.color);
    EXPECT_FLOAT_EQ(day.sun.intensity, 1.0f);

    FrameDesc night;
    env.apply("night", night);
    EXPECT_LT(night.sun.intensity, 0.5f) << "moonlight";
    // Compares summed channels, so night ambient must be under half as bright as day whatever its
    // tint.
    EXPECT_LT(night.ambient.r + night.ambient.g + night.ambient.b,
              (day.ambient.r + day.ambient.g + day.ambient.b) / 2.0f);
    EXPECT_GT(night.ambient.b, 0.05f) << "never pitch black";
    FrameDesc dusk;
    env.apply("dusk", dusk);
    // Dusk is a blend of 0.25, so its sun has to fall strictly between the two pure skies.
    EXPECT_GT(dusk.sun.intensity, night.sun.intensity);
    EXPECT_LT(dusk.sun.intensity, day.sun.intensity);

    Environment fixed(json{{"skies", kSkies},
                           {"fog", {{"color", {0.1, 0.2, 0.3}}, {"start", 5}, {"end", 50}}},
                           {"ambient", {0.5, 0.5, 0.5}}});
    FrameDesc f;
    fixed.apply("night", f);
    EXPECT_EQ(f.fog.color, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(f.fog.start, 5.0f);
    EXPECT_FLOAT_EQ(f.fog.end, 50.0f);
    EXPECT_EQ(f.ambient, glm::vec3(0.5f));
    // A fog colour set by the scene replaces only the fog's; the clear colour still comes from the
    // night horizon.
    EXPECT_EQ(f.clear_color, glm::vec3(0.1f, 0.1f, 0.2f)) << "still the sky's horizon";

    Environment no_fog(json{{"fog", false}});
    // The frame is reused and still holds the fog of the previous call, so apply has to write the
    // disabled state itself. This environment has no sky table, which must not stop it.
    no_fog.apply("", f);
    EXPECT_FALSE(f.fog.enabled);
}

// Here apply takes a sky and a night fade from 0 to 1. The fade moves fog, ambient and sun between
// their day and night settings and leaves the drawn sky alone.
TEST_F(EnvironmentTest, ANightFadeTurnsFogAmbientAndSunUnderTheSameSky) {
    Environment env(json{{"skies", kSkies},
                         {"fog", {{"start", 70}, {"end", 320}}},
                         {"nightFog", {{"start", 20}, {"end", 100}}},
                         {"nightAmbient", {0.05, 0.05, 0.1}}});
    const SkyDesc& day = env.sky("day");
    FrameDesc none;
    FrameDesc half;
    FrameDesc full;
    env.apply(day, 0.0f, none);
    env.apply(day, 0.5f, half);
    env.apply(day, 1.0f, full);
    EXPECT_FLOAT_EQ(none.fog.end, 320.0f);
    // Halfway between the two fog ends: 320 + (100 - 320) * 0.5 = 210.
    EXPECT_FLOAT_EQ(half.fog.end, 210.0f);
    EXPECT_FLOAT_EQ(full.fog.start, 20.0f);
    // The "day" entry sets no night colours and nightFog sets no colour, so the fog ends at the
    // built-in night horizon.
    EXPECT_EQ(full.fog.color, SkyDesc{}.night.horizon) << "the night colours of the sky drawn";
    EXPECT_EQ(full.ambient, glm::vec3(0.05f, 0.05f, 0.1f));
    EXPECT_LT(full.sun.intensity, half.sun.intensity);
    EXPECT_LT(half.sun.intensity, none.sun.intensity);
    for (const FrameDesc* f : {&none, &half, &full}) {
        EXPECT_EQ(f->sky.kind, SkyDesc::Kind::Day) << "the sky itself stays";
        EXPECT_EQ(f->clear_color, glm::vec3(0.7f, 0.8f, 0.9f));
    }
    // Without a fade a night sky is night; with one, fog and ambient follow the fade.
    FrameDesc night;
    // A negative fade means none was given, so the sky's own kind decides. For a night sky that
    // equals a full fade, hence the fog end of 100.
    env.apply(env.sky("night"), -1.0f, night);
    EXPECT_EQ(night.ambient, full.ambient);
    EXPECT_FLOAT_EQ(night.fog.end, 100.0f);
    FrameDesc lit_night;
    // Zero is a real fade, unlike -1: the fog takes its day range although the sky drawn is still
    // night.
    env.apply(env.sky("night"), 0.0f, lit_night);
    EXPECT_FLOAT_EQ(lit_night.fog.end, 320.0f);
    EXPECT_EQ(lit_night.sky.kind, SkyDesc::Kind::Night);
}

TEST_F(EnvironmentTest, AMixTakesTheDayOfOneSkyAndTheNightOfTheOther) {
    Environment env(json{{"skies", kSkies}});
    // The last argument is the share of the second sky, while blend is the share of night. With
    // 0.75 of "day", night keeps 1 - 0.75 = 0.25. The day half comes from "day" even though it is
    // named second.
    const SkyDesc mixed = env.mix("night", "day", 0.75f);
    EXPECT_EQ(mixed.kind, SkyDesc::Kind::Blend);
    EXPECT_FLOAT_EQ(mixed.blend, 0.25f);
    EXPECT_EQ(mixed.day.zenith, glm::vec3(0.2f, 0.4f, 0.8f));
    EXPECT_EQ(mixed.night.zenith, glm::vec3(0.0f, 0.0f, 0.1f));
    // A share of 3 counts as 1, all day, which leaves a blend of 0.
    EXPECT_FLOAT_EQ(env.mix("night", "day", 3.0f).blend, 0.0f) << "shares are clamped";
    // Called only for the line it logs; the result is dropped.
    env.mix("night", "noon", 1.0f);
    EXPECT_EQ(Log::count_containing("no sky named \"noon\""), 1u);
}

TEST_F(EnvironmentTest, AnUnknownSkyAskedForAtRunTimeIsLoggedOnceAndIsTheBuiltInDay) {
    Environment env(json{{"skies", kSkies}});
    // Three lookups must give one log line, so a sky asked for on every frame does not flood the
    // log.
    for (int i = 0; i < 3; ++i) {
        const SkyDesc& s = env.sky("sunset");
        EXPECT_EQ(s.kind, SkyDesc::Kind::Day);
        EXPECT_EQ(s.day.zenith, SkyDesc{}.day.zenith);
    }
    EXPECT_EQ(Log::count_containing("no sky named \"sunset\""), 1u);
    Environment bare;
    // With no table the default name "day" is missing too, but that is a normal setup and stays
    // silent.
    bare.sky("");
    EXPECT_EQ(Log::count_containing("no sky named \"day\""), 0u) << "no table, no complaint";
}

struct BadEnvironment {
    const char* name;
    json environment;
    // Usually starts with the dotted path of the entry, such as environment.fog.end, so the check
    // covers where the fault lies as well as what it is.
    const char* said; // the entry and what is wrong with it
};

void PrintTo(const BadEnvironment& bad, std::ostream* os) {
    *os << bad.environment.dump();
}

class EnvironmentErrors : public ::testing::TestWithParam<BadEnvironment> {};

TEST_P(EnvironmentErrors, NameTheEntry) {
    const BadEnvironment& bad = GetParam();
    try {
        // Validation happens in the constructor, so no sky has to be looked up and no file is
        // needed.
        Environment e(bad.environment);
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.said), std::string::npos) << e.what();
    }
}

// Works on a copy of the shared table, so blend cases can refer to its other skies. An existing
// name such as "day" has its whole entry replaced, not merged.
json with_sky(const char* name, json sky) {
    json skies = kSkies;
    skies[name] = std::move(sky);
    return {{"skies", skies}};
}

// A blend of "dusk" is refused because dusk is itself a blend; halves must be plain day or night
// skies. A missing default sky throws here, whereas an unknown name asked for later is only
// logged. Misspelt entries such as "fgo" and "zenit" are errors too, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentErrors,
    ::testing::Values(
        BadEnvironment{"not_an_object", json::array(), "environment: expected an object"},
        BadEnvironment{"unknown_entry", {{"fgo", false}}, "environment.fgo: unknown entry"},
        BadEnvironment{"colour_of_two", with_sky("day", {{"zenith", {2, "x"}}}),
                       "environment.skies.day.zenith: expected [r, g, b]"},
        BadEnvironment{"unknown_kind", with_sky("odd", {{"kind", "sunny"}}),
                       "environment.skies.odd.kind: expected \"day\", \"night\" or \"blend\""},
        BadEnvironment{"sky_not_an_object", with_sky("bad", 7), "environment.skies.bad: expected"},
        BadEnvironment{"unknown_sky_entry", with_sky("day", {{"zenit", {1, 1, 1}}}),
                       "environment.skies.day.zenit: unknown entry"},
        BadEnvironment{"blend_of_nothing", with_sky("mix", {{"kind", "blend"}, {"day", "nowhere"}}),
                       "environment.skies.mix.day: expected the name of a day or night sky"},
        BadEnvironment{"blend_of_a_blend", with_sky("mix", {{"kind", "blend"}, {"night", "dusk"}}),
                       "environment.skies.mix.night"},
        BadEnvironment{"blend_not_a_number",
                       with_sky("mix", {{"kind", "blend"}, {"blend", "half"}}),
                       "environment.skies.mix.blend: expected a number"},
        BadEnvironment{"default_sky_not_a_name", {{"sky", 3}}, "environment.sky: expected"},
        BadEnvironment{"default_sky_missing",
                       {{"skies", kSkies}, {"sky", "dawn"}},
                       "environment.sky: no sky named \"dawn\""},
        BadEnvironment{"fog_word", {{"fog", "thick"}}, "environment.fog: expected"},
        BadEnvironment{
            "fog_end_word", {{"fog", {{"end", "far"}}}}, "environment.fog.end: expected a number"},
        BadEnvironment{"fog_unknown", {{"fog", {{"near", 3}}}}, "environment.fog.near: unknown"},
        BadEnvironment{"ambient_word", {{"ambient", "dim"}}, "environment.ambient: expected"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nm
