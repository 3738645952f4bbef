#pragma once

#include <cstdint>
#include <string>

namespace nm {

// Writes a screenshot as a compressed PNG file through libpng: 8-bit RGBA rows from the top
// down. Throws std::invalid_argument for an empty image and std::runtime_error when the file
// cannot be written.
void write_png(const std::string& path, int w, int h, const std::uint8_t* rgba);

} // namespace nm
