#pragma once
// Builds a scene's objects from its JSON data file:
//
//   {"name": "...", "environment": {...},
//    "objects": [{"name": "Wall", "tag": "t", "active": true, "position": [x, y, z],
//                 "rotation": [ex, ey, ez], "scale": [sx, sy, sz],
//                 "components": [{"type": "walls", "field": value, ...}],
//                 "children": [...]}
//                | {"include": "parts/file.json"}],
//    "templates": [...objects kept inactive, for copying...]}
//
// Every unknown class, field, handler or reference is a DataError naming the file and object.

#include "engine/core/scene.h"
#include "engine/core/scene_catalogue.h"

#include <filesystem>

namespace nm {

// With a catalogue, handlers that take a scene index are checked against it.
void load_scene_file(Scene& scene, const std::filesystem::path& file,
                     const SceneCatalogue* catalogue = nullptr);

} // namespace nm
