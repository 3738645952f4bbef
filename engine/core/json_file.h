#pragma once
// Reading the game's JSON data files: every problem with the file itself (missing, a folder,
// not JSON, nested too deeply, a number beyond double range) is a DataError naming the file.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace nm {

// Deeper than any data file needs, and shallow enough that the recursive walks over a value
// (copies, dumps, the loaders) stay far from the end of the stack.
inline constexpr int kMaxJsonDepth = 64;

// `what` names the kind of file in the messages ("the scene catalogue").
nlohmann::json read_json_file(const std::filesystem::path& file, const std::string& what);

// A value or a name for an error message, cut short: a hostile file may hold megabytes in one
// field. Strings come back quoted.
std::string json_excerpt(const nlohmann::json& value, std::size_t limit = 60);
std::string text_excerpt(std::string_view text, std::size_t limit = 60);

} // namespace nm
