#pragma once
// What the fuzz targets share: a scratch folder in memory where each input becomes files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace nm::fuzz {

// A folder of this process, made once (in /dev/shm when there is one).
const std::filesystem::path& scratch();

// Writes `bytes` to `file` (replacing it).
void write_file(const std::filesystem::path& file, std::string_view bytes);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace nm::fuzz
