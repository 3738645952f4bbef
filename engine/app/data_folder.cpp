/*
 * Finds the folder of game data: an explicit override first, then two places relative to the
 * program, and otherwise a DataError listing the paths tried.
 */
#include "engine/app/data_folder.h"

#include "engine/core/registry.h"

#include <array>
#include <string>

namespace nm {

std::filesystem::path find_data_folder(const std::filesystem::path& program_folder,
                                       const char* nightmaze_data) {
    // The override is returned unchecked, without looking for a catalogue in it; an empty one
    // counts as unset.
    if (nightmaze_data != nullptr && *nightmaze_data != '\0') {
        return nightmaze_data;
    }
    const char* const hint = "\nset NIGHTMAZE_DATA to the folder that holds scenes/ and config/";
    if (program_folder.empty()) {
        throw DataError(std::string("no game data: the program's own folder is unknown") + hint);
    }
    const std::array candidates{program_folder / ".." / "share" / "nightmaze",
                                program_folder / "nightmaze-data"};
    std::string tried;
    for (const auto& candidate : candidates) {
        if (std::filesystem::exists(candidate / "scenes" / "catalogue.json")) {
            // Tidies the path as text only: from /usr/bin the first candidate becomes
            // /usr/share/nightmaze.
            return candidate.lexically_normal();
        }
        tried += "\n  " + candidate.lexically_normal().string();
    }
    throw DataError("no game data (scenes/catalogue.json) beside the program; looked in:" + tried +
                    hint);
}

} // namespace nm
