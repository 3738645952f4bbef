#pragma once
// Reads back the PNG files the game writes, through libpng, so that tests can look at them.

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace nm {

struct Decoded {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;
};

// A file that is not an 8-bit RGBA PNG fails the test and reads as an empty picture.
inline Decoded read_png(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        ADD_FAILURE() << "unreadable PNG " << file << ": " << image.message;
        return {};
    }
    EXPECT_EQ(image.format, png_uint_32{PNG_FORMAT_RGBA}) << "8-bit RGBA expected";
    image.format = PNG_FORMAT_RGBA;
    Decoded out;
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "damaged PNG " << file << ": " << image.message;
        return {};
    }
    return out;
}

} // namespace nm
