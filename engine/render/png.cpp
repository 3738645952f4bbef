/*
 * Passes an RGBA buffer to libpng's simplified write API and turns failures into exceptions.
 */
#include "engine/render/png.h"

#include <png.h>
#include <stdexcept>

namespace nm {

void write_png(const std::string& path, int w, int h, const std::uint8_t* rgba) {
    if (w <= 0 || h <= 0 || rgba == nullptr) {
        throw std::invalid_argument("write_png: empty image");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, w * 4 bytes each.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr) == 0) {
        throw std::runtime_error("cannot write image " + path + ": " + image.message);
    }
}

} // namespace nm
