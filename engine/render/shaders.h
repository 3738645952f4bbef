#pragma once

#include <string>

// Internal to the renderer: GLSL ES 3.00 sources.
namespace nm::shaders {

// What a surface needs from its programs; each combination is its own program, shared by
// every pattern (a pattern is a texture and a few uniforms).
struct SceneVariant {
    bool textured = false;    // has a pattern
    bool jointed = false;     // the pattern's joints have a fixed colour (PatternBake::joint)
    bool single_axis = false; // every normal along one axis: one projection of the pattern
    bool fog = false;
    // Dull and without emission: lit per vertex in encoded colour (see kSceneFragmentBody).
    bool vertex_light = false;
    bool unlit = false;
    bool world_space = false; // static geometry, already in world space

    bool operator==(const SceneVariant&) const = default;
};

// A pattern is baked once into a tiling texture: `tile` metres (across, up) in `size` texels
// square. A texel holds the pattern's factor on the material colour (rgb) and its share of the
// fixed joint colour (a), both over kPatternRange, so that one texture serves every colour.
struct PatternBake {
    float tile_x = 1.0f;
    float tile_y = 1.0f;
    int size = 0;
    float shine = 0.05f;        // specular strength, 0..1
    float joint[3] = {0, 0, 0}; // the fixed colour the alpha channel scales (brick mortar)
};
inline constexpr float kPatternRange = 2.5f;
PatternBake pattern_bake(int pattern);
// Whether a pattern shines enough that its highlight is worth a per-pixel light.
bool shiny(int pattern);

extern const char* const kBakeVertex;
// The baking program of one pattern (1 brick .. 5 metal), drawn over the whole texture.
std::string bake_fragment(int pattern);

std::string scene_vertex(const SceneVariant& variant);
extern const char* const kSkyVertex;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

// The scene fragment program with only the code the variant uses.
std::string scene_fragment(const SceneVariant& variant);
// The sky's fragment program with the day's sun, the night's stars and moon, or both, and with
// or without the fog's veil over it.
std::string sky_fragment(bool day, bool night, bool veil);

} // namespace nm::shaders
