/*
 * Reads the catalogue's JSON into scene entries, then answers lookups by index with a linear
 * search. Each entry is checked in full before it is added, and the first bad one throws, so a
 * caller gets a whole catalogue or none.
 */
#include "engine/core/scene_catalogue.h"

#include "engine/core/json_file.h"
#include "engine/core/registry.h"

#include <limits>

namespace nm {

SceneCatalogue SceneCatalogue::load(const std::filesystem::path& file) {
    const nlohmann::json doc = read_json_file(file, "the scene catalogue");
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        throw DataError(file.string() + ": field \"scenes\" must be a list");
    }
    if (const auto key = unknown_key(doc, {"scenes"})) {
        throw DataError(file.string() + ": unknown entry " + text_excerpt(*key));
    }
    SceneCatalogue cat;
    for (const auto& s : doc["scenes"]) {
        // The order matters: the type tests come before the reads, and the range is tested as long
        // long before the value is narrowed to int. An index of 3000000000 is refused here instead
        // of wrapping.
        const bool ok = s.is_object() && s.contains("index") && s["index"].is_number_integer() &&
                        s["index"].get<long long>() >= 0 &&
                        s["index"].get<long long>() <= std::numeric_limits<int>::max() &&
                        s.contains("name") && s["name"].is_string() && s.contains("file") &&
                        s["file"].is_string();
        if (!ok) {
            throw DataError(file.string() +
                            ": each entry of \"scenes\" needs \"index\" (a whole "
                            "number, 0 or more), \"name\" and \"file\" (strings), got " +
                            json_excerpt(s));
        }
        const int index = s["index"].get<int>();
        if (const auto key = unknown_key(s, {"index", "name", "file"})) {
            throw DataError(file.string() + ": scene " + std::to_string(index) +
                            ": unknown entry " + text_excerpt(*key));
        }
        // add() does not look for duplicates, so this check is what makes an index from a loaded
        // catalogue name one scene.
        if (cat.find(index) != nullptr) {
            throw DataError(file.string() + ": scene index " + std::to_string(index) +
                            " appears twice");
        }
        // Files are relative to the catalogue's own folder: "a.json" in scenes/catalogue.json
        // becomes scenes/a.json.
        cat.add({index, s["name"].get<std::string>(),
                 file.parent_path() / s["file"].get<std::string>()});
    }
    return cat;
}

// The result points into entries_, so a later add() may leave it dangling.
const SceneEntry* SceneCatalogue::find(int index) const {
    for (const auto& e : entries_) {
        if (e.index == index) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace nm
