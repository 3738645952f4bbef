/*
 * Writes pictures with write_png and reads them back through libpng, an independent decoder, so
 * that a mistake in the writer cannot cancel itself out. The fixture gives the tests a scratch
 * directory and removes it afterwards. Besides exact pixels, the tests check the file size and
 * which exceptions bad arguments and paths raise.
 */
#include "engine/render/png.h"
#include "tests/render/png_decode.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace nm {
namespace {

namespace fs = std::filesystem;

class Png : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("nm_png_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(Png, RoundTripsImagesOfEveryShape) {
    // 1x1, an odd width, and a tall one.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{300, 200}, std::pair{2, 90}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // The i / 7 term shifts the sequence as it goes, and alpha varies too, so swapped
            // channels or misplaced rows show up. Byte 7 is 259 + 1 = 260, stored as 4.
            rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 7) & 0xff);
        }
        const fs::path file = dir_ / "round.png";
        write_png(file.string(), w, h, rgba.data());
        const Decoded d = read_png(file);
        EXPECT_EQ(d.w, w);
        EXPECT_EQ(d.h, h);
        EXPECT_EQ(d.rgba, rgba) << w << "x" << h;
    }
}

TEST_F(Png, AScreenOfFlatColoursIsStoredSmall) {
    // A phone-sized screen of bands, as menus and skies are: the file must be compressed.
    constexpr int kW = 1560;
    constexpr int kH = 720;
    std::vector<std::uint8_t> rgba(std::size_t{kW} * kH * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The integer divisions run from byte to pixel to row to band of 40 rows. Row 85 is in
        // band 2 and gets 60; the last band, 17, gives 510, which wraps to 254.
        const auto band = static_cast<std::uint8_t>(i / 4 / kW / 40 * 30);
        rgba[i] = band;
        rgba[i + 1] = 90;
        rgba[i + 2] = static_cast<std::uint8_t>(255 - band);
        rgba[i + 3] = 255;
    }
    const fs::path file = dir_ / "screen.png";
    write_png(file.string(), kW, kH, rgba.data());
    // The raw picture has 4,492,800 bytes, so the file must stay under 89,856.
    EXPECT_LT(fs::file_size(file), rgba.size() / 50);
    EXPECT_EQ(read_png(file).rgba, rgba);
}

TEST_F(Png, RejectsEmptyImagesAndUnwritablePaths) {
    const std::uint8_t px[4] = {1, 2, 3, 4};
    const std::string file = (dir_ / "x.png").string();
    EXPECT_THROW(write_png(file, 0, 1, px), std::invalid_argument);
    EXPECT_THROW(write_png(file, 1, 1, nullptr), std::invalid_argument);
    EXPECT_THROW(write_png("/nonexistent-dir/x.png", 1, 1, px), std::runtime_error);
}

} // namespace
} // namespace nm
