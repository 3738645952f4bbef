#include "engine/render/png.h"
#include "tests/render/png_decode.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nm {
namespace {

TEST(Png, ChecksumsMatchKnownValues) {
    const std::string digits = "123456789";
    const std::string wiki = "Wikipedia";
    auto bytes = [](const std::string& s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(crc32(bytes(digits)), 0xCBF43926u);
    EXPECT_EQ(crc32(bytes("")), 0u);
    EXPECT_EQ(adler32(bytes(wiki)), 0x11E60398u);
    EXPECT_EQ(adler32(bytes("")), 1u);
    // Both continue across pieces.
    EXPECT_EQ(crc32(bytes("6789"), crc32(bytes("12345"))), 0xCBF43926u);
    EXPECT_EQ(adler32(bytes("pedia"), adler32(bytes("Wiki"))), 0x11E60398u);
}

TEST(Png, RoundTripsSmallAndMultiBlockImages) {
    // 1x1, an odd width, and one big enough to need several stored blocks.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{300, 200}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 7) & 0xff);
        }
        const Decoded d = decode(encode_png(w, h, rgba.data()));
        EXPECT_EQ(d.w, w);
        EXPECT_EQ(d.h, h);
        EXPECT_EQ(d.rgba, rgba) << w << "x" << h;
    }
}

TEST(Png, RejectsEmptyImagesAndUnwritablePaths) {
    const std::uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_THROW(encode_png(0, 1, px), std::invalid_argument);
    EXPECT_THROW(encode_png(1, 1, nullptr), std::invalid_argument);
    EXPECT_THROW(write_png("/nonexistent-dir/x.png", 1, 1, px), std::runtime_error);
}

} // namespace
} // namespace nm
