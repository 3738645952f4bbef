#pragma once

// Internal to the renderer: GLSL ES 3.00 sources.
namespace nm::shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

} // namespace nm::shaders
