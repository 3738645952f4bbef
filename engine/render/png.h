#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nm {

// A minimal PNG writer for screenshots: 8-bit RGBA, uncompressed deflate blocks.
std::vector<std::uint8_t> encode_png(int w, int h, const std::uint8_t* rgba);
// Throws std::runtime_error when the file cannot be written.
void write_png(const std::string& path, int w, int h, const std::uint8_t* rgba);

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> data, std::uint32_t adler = 1);

} // namespace nm
