/*
 * Checks how text becomes pixels: finding the font files, testing whether their glyphs cover a
 * string, measuring it, and rasterising it into an RGBA image with wrapping and alignment. The
 * tests share one library and often compare its answers with each other, for instance the measured
 * size with the size of the image. Exact sizes depend on the installed font, so they are checked
 * by ratios, bounds and the column where ink begins.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace nm {
namespace {

// One library for the whole program, as the game has.
FontLibrary& fonts() {
    // Built on the first call, so the font files are looked up when a test first needs them, and
    // then kept until the program ends.
    static FontLibrary library;
    return library;
}

int alpha(const RgbaImage& image, int x, int y) {
    // Rows run from the top with 4 bytes per pixel, alpha last: with a width of 10, pixel (2, 1)
    // has its alpha at (10 + 2) * 4 + 3 = 51. The cast comes before the product so that it is
    // computed in size_t rather than int.
    return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

// Leftmost column with ink in rows [top, bottom), or -1.
int first_inked_column(const RgbaImage& image, int top, int bottom) {
    // Columns are the outer loop, so the first hit is the leftmost in any of the rows.
    for (int x = 0; x < image.width; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (alpha(image, x, y) > 0) {
                return x;
            }
        }
    }
    return -1;
}

TEST(FontLibrary, FindsDejaVuSansWithFontconfig) {
    EXPECT_NE(fonts().files().regular.find("DejaVuSans"), std::string::npos);
    EXPECT_NE(fonts().files().bold.find("Bold"), std::string::npos);
}

TEST(FontLibrary, NamesAMissingFontFile) {
    try {
        FontLibrary missing(FontFiles{"/nonexistent/Regular.ttf", fonts().files().bold});
        FAIL() << "opened a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Regular.ttf"), std::string::npos);
    }
    // Explicit files, as on Android, work like the fontconfig ones.
    FontLibrary explicit_files(fonts().files());
    EXPECT_EQ(explicit_files.measure("Noël", 20), fonts().measure("Noël", 20));
}

TEST(FontLibrary, HasEveryUkrainianSpanishAndFrenchLetter) {
    for (const char* line : {
             "Нічний лабіринт: їжа, ґанок, є щит",
             "НІЧНИЙ ЛАБІРИНТ: ЇЖА, ҐАНОК, Є ЩИТ",
             "¡Atención! Año, pingüino, ñandú",
             "¿QUÉ? ÁÉÍÓÚÜÑ",
             "Où êtes-vous ? Ça, élève, Noël, cœur",
             "ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ « » €",
             "two\nlines\tand a tab",
         }) {
        EXPECT_TRUE(fonts().has_glyphs(line)) << line;
    }
    // Characters DejaVu Sans lacks, and malformed UTF-8.
    for (const char* text :
         {"漢字", "नमस्ते", "abc\xFF", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        // The first two strings are valid UTF-8 without glyphs. The rest break the encoding: a
        // byte that never occurs, an overlong form, a cut-off sequence, a surrogate, and a code
        // point above U+10FFFF.
        EXPECT_FALSE(fonts().has_glyphs(text)) << text;
    }
}

TEST(FontLibrary, RasterizesWhiteGlyphsWithCoverageAlpha) {
    const RgbaImage image = fonts().rasterize("Нічний лабіринт", 32);
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 4);
    EXPECT_EQ(glm::ivec2(image.width, image.height), fonts().measure("Нічний лабіринт", 32));
    // A line is a little taller than the pixel size, and this one is several times wider.
    EXPECT_GE(image.height, 32);
    EXPECT_LE(image.height, 48);
    EXPECT_GT(image.width, 5 * image.height);

    int opaque = 0;
    int clear = 0;
    int partial = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // Colour stays white even where alpha is 0; the shape of the glyphs is in the alpha alone,
        // which lets one image serve any tint.
        EXPECT_EQ(image.pixels[i], 255);
        EXPECT_EQ(image.pixels[i + 1], 255);
        EXPECT_EQ(image.pixels[i + 2], 255);
        const int a = image.pixels[i + 3];
        (a == 255 ? opaque : a == 0 ? clear : partial)++;
    }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(partial, 0);    // antialiased edges
    EXPECT_GT(clear, opaque); // mostly background between strokes
}

TEST(FontLibrary, SizeScalesWithPixelSize) {
    for (const char* text : {"Où êtes-vous ?", "¡Atención!", "Ґанок"}) {
        SCOPED_TRACE(text);
        const glm::ivec2 small = fonts().measure(text, 20);
        const glm::ivec2 large = fonts().measure(text, 40);
        EXPECT_NEAR(static_cast<double>(large.x) / small.x, 2.0, 0.15);
        EXPECT_NEAR(static_cast<double>(large.y) / small.y, 2.0, 0.15);
    }
    const glm::ivec2 regular = fonts().measure("Noël", 30);
    const glm::ivec2 bold = fonts().measure("Noël", 30, true);
    EXPECT_GT(bold.x, regular.x);
}

TEST(FontLibrary, WrapsLongLinesWithinTheWidth) {
    const std::string line = "Où êtes-vous ? Ça, élève, Noël, cœur. Нічний лабіринт: їжа, ґанок.";
    const glm::ivec2 one_line = fonts().measure(line, 24);
    // More than 600 pixels cut to at most 200 needs three rows or more, which the height check
    // below relies on.
    ASSERT_GT(one_line.x, 600);
    for (Align align : {Align::left, Align::center, Align::right}) {
        const RgbaImage image = fonts().rasterize(line, 24, false, 200, align);
        EXPECT_LE(image.width, 200);
        EXPECT_GE(image.height, 3 * one_line.y);
    }
    // Explicit line breaks count without a wrap width.
    EXPECT_GE(fonts().measure("one\ntwo\nthree", 24).y, 3 * one_line.y);
}

TEST(FontLibrary, AlignsEachWrappedLine) {
    // The long first line sets the width; the short last line shows where lines go.
    const std::string text = "a long line of text\nhi";
    const auto last_line_start = [&](Align align) {
        const RgbaImage image = fonts().rasterize(text, 24, false, 0, align);
        // With two lines of equal height the lower half of the image holds only the short one, and
        // its first inked column shows the alignment.
        return first_inked_column(image, image.height / 2, image.height);
    };
    const int left = last_line_start(Align::left);
    const int center = last_line_start(Align::center);
    const int right = last_line_start(Align::right);
    EXPECT_LT(left, 5);
    EXPECT_GT(center, left + 40);
    EXPECT_GT(right, center + 40);
}

TEST(FontLibrary, SurvivesOddInput) {
    for (const char* text : {"abc\xFF\xFE def", "\xC3", "\xE2\x82", "\xC0\xAF\xED\xA0\x80",
                             "\xF4\x90\x80\x80 tail", "\n", " "}) {
        const RgbaImage image = fonts().rasterize(text, 24, false, 100);
        // Holds for an empty image as well, with 0 pixels and 0 bytes. Malformed bytes must
        // neither throw nor upset the buffer size.
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 4);
    }
    EXPECT_TRUE(fonts().rasterize("", 24).empty());
    EXPECT_EQ(fonts().measure("", 24), glm::ivec2(0, 0));
    EXPECT_THROW(fonts().rasterize("x", 0), std::invalid_argument);
}

} // namespace
} // namespace nm
