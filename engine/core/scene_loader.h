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
// An included part holds {"objects": [...]} and may hold the scene's "environment" too, which
// the scene then takes; an environment given twice is an error. Every unknown class, field,
// handler or reference, and every bad environment entry, is a DataError naming the file and
// object or entry.

#include "engine/core/scene.h"
#include "engine/core/scene_catalogue.h"

#include <filesystem>
#include <functional>

namespace nm {

// Reads a scene's "environment" and throws DataError for a bad entry; the folder that gives
// the entries their meaning (the renderer) sets it. Without one, the environment is kept as it
// stands.
void set_environment_check(std::function<void(const nlohmann::json& environment)> check);

// With a catalogue, handlers that take a scene index are checked against it.
void load_scene_file(Scene& scene, const std::filesystem::path& file,
                     const SceneCatalogue* catalogue = nullptr);

} // namespace nm
