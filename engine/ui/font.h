#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

// Rasterised text: white glyphs whose straight alpha is the coverage, ready to be tinted.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGBA8, rows of width * 4 bytes, top row first

    bool empty() const { return width == 0 || height == 0; }
};

enum class Align { left, center, right };

// The font files to use. Desktop finds them with fontconfig; Android ships its own.
struct FontFiles {
    std::string regular;
    std::string bold;
};

// DejaVu Sans regular and bold as this system has them: found with fontconfig on the desktop,
// carried by the page in the browser build.
FontFiles system_font_files();

// Turns UTF-8 text into RGBA images in DejaVu Sans, regular or bold, at any pixel size;
// opens each size once and keeps it.
class FontLibrary {
public:
    // Finds "DejaVu Sans" and its bold face with fontconfig; throws std::runtime_error
    // naming what is missing.
    FontLibrary();
    // Uses the given files; throws std::runtime_error when one cannot be opened.
    explicit FontLibrary(FontFiles files);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const FontFiles& files() const;

    // Lines break at '\n' and, when wrap_width > 0, between words so that no line is wider
    // than wrap_width pixels. Text of several lines is then wrap_width wide (without a wrap
    // width, as wide as its widest line) and align places each line within that. Empty text
    // gives an empty image; invalid UTF-8 draws replacement glyphs.
    RgbaImage rasterize(std::string_view utf8, int pixel_size, bool bold = false,
                        int wrap_width = 0, Align align = Align::left);
    // The size rasterize would return (the alignment can change the width of wrapped text).
    glm::ivec2 measure(std::string_view utf8, int pixel_size, bool bold = false, int wrap_width = 0,
                       Align align = Align::left);
    // True when both faces draw every character (line breaks and tabs excepted); false for
    // invalid UTF-8.
    bool has_glyphs(std::string_view utf8);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nm
