#pragma once

#include <filesystem>

namespace nm {

// Where the game's data (scenes/ and config/) is, worked out from the program's own folder so
// that an installed or moved game never reads the checkout it was built from. In order:
//   1. `nightmaze_data` (the NIGHTMAZE_DATA variable) when set and not empty: an explicit copy
//      to play or test;
//   2. `../share/nightmaze` beside the program's folder: an installed game (bin/ and share/);
//   3. `nightmaze-data` beside the program: a folder or link, as the build folder has.
// Throws DataError naming every place it looked when none holds scenes/catalogue.json.
// An empty `program_folder` (the platform could not tell) finds nothing beside the program.
std::filesystem::path find_data_folder(const std::filesystem::path& program_folder,
                                       const char* nightmaze_data);

} // namespace nm
