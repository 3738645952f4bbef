#pragma once

#include <string>

// Internal to the renderer: GLSL ES 3.00 sources.
namespace nm::shaders {

// What a lit surface needs from its fragment program; each combination is its own program.
struct SceneVariant {
    int pattern = 0;          // Pattern as a number, 0 for none
    bool single_axis = false; // every normal along one axis: one projection of the pattern
    bool fog = false;
    bool emissive = false;
    bool unlit = false;

    bool operator==(const SceneVariant&) const = default;
};

extern const char* const kSceneVertex;
extern const char* const kSkyVertex;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

// The scene fragment program with only the code the variant uses.
std::string scene_fragment(const SceneVariant& variant);
// The sky's fragment program with the day's sun, the night's stars and moon, or both.
std::string sky_fragment(bool day, bool night);

} // namespace nm::shaders
