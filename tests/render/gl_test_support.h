#pragma once
// Shared pieces of the render tests: a hidden window when a GL context can be had, and pictures
// read back from it.

#include "engine/platform/sdl_window.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace nm::test {

constexpr int kWidth = 780;
constexpr int kHeight = 360;

struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;

    glm::ivec4 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Mean colour over a pixel rect.
    glm::vec3 mean(int x0, int y0, int x1, int y1) const {
        glm::vec3 sum(0.0f);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                sum += glm::vec3(at(x, y));
            }
        }
        return sum / static_cast<float>((x1 - x0) * (y1 - y0));
    }
};

int distinct_colours(const Image& img);

// A hidden kWidth x kHeight window on the offscreen driver when there is no display; null with
// the reason in `why` when no OpenGL ES context can be made.
std::unique_ptr<SdlWindow> open_test_window(std::string& why);

// Writes the picture beside the build as render_NAME.png, for a look.
void save_picture(const std::string& name, const Image& img);

} // namespace nm::test
