#pragma once
// Reading the game's JSON data files: every problem with the file itself (missing, a folder or
// anything else that is not a regular file, too large, not JSON, nested too deeply, a number
// beyond double range) is a DataError naming the file.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace nm {

// Deeper than any data file needs, and shallow enough that the recursive walks over a value
// (copies, dumps, the loaders) stay far from the end of the stack.
inline constexpr int kMaxJsonDepth = 64;
// Far above the largest scene, and small enough to hold in memory at once.
inline constexpr std::size_t kMaxJsonFileBytes = 16U << 20U;

// `what` names the kind of file in the messages ("the scene catalogue").
nlohmann::json read_json_file(const std::filesystem::path& file, const std::string& what);
// The same for a file whose whole content is one object: anything else is a DataError too.
nlohmann::json read_json_object(const std::filesystem::path& file, const std::string& what);

// The first key of the object `o` that is not one of `known`, or nothing: a misspelt key in a
// data file would otherwise be ignored silently. Each file's message names it in its own words.
template <class Keys>
std::optional<std::string> unknown_key(const nlohmann::json& o, const Keys& known) {
    for (const auto& item : o.items()) {
        if (std::find(std::begin(known), std::end(known), item.key()) == std::end(known)) {
            return item.key();
        }
    }
    return std::nullopt;
}
inline std::optional<std::string> unknown_key(const nlohmann::json& o,
                                              std::initializer_list<std::string_view> known) {
    return unknown_key<std::initializer_list<std::string_view>>(o, known);
}

// A value or a name for an error message, cut short: a hostile file may hold megabytes in one
// field. Strings come back quoted.
std::string json_excerpt(const nlohmann::json& value, std::size_t limit = 60);
std::string text_excerpt(std::string_view text, std::size_t limit = 60);
// The same, unquoted: for whole messages, which may quote such a name.
std::string cut_text(std::string_view text, std::size_t limit);

} // namespace nm
