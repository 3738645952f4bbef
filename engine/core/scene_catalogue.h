#pragma once
// Which data file and name each scene index has; read from scenes/catalogue.json.

#include <filesystem>
#include <string>
#include <vector>

namespace nm {

struct SceneEntry {
    int index = 0;
    std::string name;
    std::filesystem::path file;
};

class SceneCatalogue {
public:
    SceneCatalogue() = default;
    // Throws DataError naming the file and field when the catalogue is malformed.
    static SceneCatalogue load(const std::filesystem::path& file);
    void add(SceneEntry e) { entries_.push_back(std::move(e)); }
    const SceneEntry* find(int index) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;
};

} // namespace nm
