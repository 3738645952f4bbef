#pragma once
// Reads back the PNG files our encoder writes (stored deflate blocks only), checking every
// checksum on the way, so that tests can look at pictures the game saved.

#include "engine/render/png.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace nm {

inline std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

struct Decoded {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;
};

// Walks the chunks checking every CRC, then inflates stored deflate blocks and unfilters.
inline Decoded decode(const std::vector<std::uint8_t>& png) {
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    Decoded out;
    std::vector<std::uint8_t> z;
    std::vector<std::string> order;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t len = be32(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        order.push_back(type);
        const std::span<const std::uint8_t> typed(png.data() + at + 4, len + 4);
        EXPECT_EQ(crc32(typed), be32(png, at + 8 + len)) << type;
        const std::uint8_t* data = png.data() + at + 8;
        if (type == "IHDR") {
            out.w = static_cast<int>(be32(png, at + 8));
            out.h = static_cast<int>(be32(png, at + 12));
            EXPECT_EQ(data[8], 8); // bit depth
            EXPECT_EQ(data[9], 6); // RGBA
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        }
        at += 12 + len;
    }
    EXPECT_EQ(order.front(), "IHDR");
    EXPECT_EQ(order.back(), "IEND");

    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
    std::vector<std::uint8_t> raw;
    std::size_t at = 2;
    bool last = false;
    while (!last) {
        last = (z[at] & 1) != 0;
        EXPECT_EQ(z[at] >> 1, 0) << "stored block expected";
        const unsigned len = z[at + 1] | (z[at + 2] << 8);
        const unsigned nlen = z[at + 3] | (z[at + 4] << 8);
        EXPECT_EQ(len ^ 0xffffu, nlen);
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
        at += 5 + len;
    }
    EXPECT_EQ(adler32(raw), be32(z, at));
    EXPECT_EQ(at + 4, z.size());

    const std::size_t row = static_cast<std::size_t>(out.w) * 4;
    EXPECT_EQ(raw.size(), (row + 1) * static_cast<std::size_t>(out.h));
    for (int y = 0; y < out.h; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * (row + 1);
        EXPECT_EQ(raw[start], 0) << "filter of row " << y;
        out.rgba.insert(out.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(start + 1),
                        raw.begin() + static_cast<std::ptrdiff_t>(start + 1 + row));
    }
    return out;
}

} // namespace nm
