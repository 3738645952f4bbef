#include "engine/core/scene_catalogue.h"

#include "engine/core/registry.h"

#include <fstream>

namespace nm {

SceneCatalogue SceneCatalogue::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw DataError(file.string() + ": cannot open the scene catalogue");
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(file.string() + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        throw DataError(file.string() + ": field \"scenes\" must be a list");
    }
    SceneCatalogue cat;
    for (const auto& s : doc["scenes"]) {
        const bool ok = s.is_object() && s.contains("index") && s["index"].is_number_integer() &&
                        s.contains("name") && s["name"].is_string() && s.contains("file") &&
                        s["file"].is_string();
        if (!ok) {
            throw DataError(file.string() +
                            ": each entry of \"scenes\" needs \"index\" (a whole "
                            "number), \"name\" and \"file\" (strings), got " +
                            s.dump());
        }
        const int index = s["index"].get<int>();
        if (cat.find(index) != nullptr) {
            throw DataError(file.string() + ": scene index " + std::to_string(index) +
                            " appears twice");
        }
        cat.add({index, s["name"].get<std::string>(),
                 file.parent_path() / s["file"].get<std::string>()});
    }
    return cat;
}

const SceneEntry* SceneCatalogue::find(int index) const {
    for (const auto& e : entries_) {
        if (e.index == index) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace nm
