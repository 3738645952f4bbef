#include "engine/render/png.h"

#include "engine/core/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace nm {

void write_png(const std::string& path, int w, int h, const std::uint8_t* rgba) {
    if (w <= 0 || h <= 0 || rgba == nullptr) {
        throw std::invalid_argument("write_png: empty image");
    }
    // Never over a device or a fifo: renaming onto one would replace it for everyone.
    if (const auto kind = not_regular_file(path)) {
        throw std::runtime_error("cannot write image " + path + ": it is " + *kind +
                                 ", not a regular file");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // Written beside the target and renamed over it once whole: the library deletes the file it
    // fails to write, and a picture that was there must survive a full disk.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw std::runtime_error("cannot write image " + path + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0644); // as an ordinary new file, not mkstemp's owner-only
    std::FILE* out = ::fdopen(fd, "wb");
    const bool written =
        out != nullptr && png_image_write_to_stdio(&image, out, 0, rgba, 0, nullptr) != 0;
    // fclose writes what is buffered: a full disk may only show here.
    const bool closed = out != nullptr ? std::fclose(out) == 0 : ::close(fd) == 0;
    if (!written || !closed) {
        const int error = errno;
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write image " + path + ": " +
                                 (written ? std::strerror(error) : image.message));
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write image " + path + ": " + std::strerror(error));
    }
}

} // namespace nm
