#pragma once

#include "engine/render/renderer.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace nm {

// Many small images in one texture, so that an interface of text and flat shapes is drawn in
// one call. Images are packed on shelves; a frame asks for all its images, then draws with
// the rects it got. What a frame no longer asks for is dropped when the next frame needs room:
// the atlas then starts again with the images still in use, taller (or wider, for an image
// wider than it) if they did not fit. It starts as wide as a line of text on a large screen
// and only as tall as needed, since every texel costs memory.
class TextureAtlas {
public:
    explicit TextureAtlas(int width = 2048, int height = 256);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    struct Request {
        std::string key; // the same key must always name the same pixels
        int width = 0;
        int height = 0;
        const std::uint8_t* rgba = nullptr; // RGBA8 rows, top first
    };

    // Places every request (uploading those not yet in the texture) and returns their uv rects
    // in order. The renderer must stay the same across calls; on its first use the texture is
    // made. Throws std::length_error when one image alone is larger than the largest texture.
    std::vector<QuadRect> place(Renderer& renderer, const std::vector<Request>& requests);

    TextureId texture() const { return texture_; }
    // The uv rect of a white texel, for flat quads.
    QuadRect white() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Slot {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    bool fits_all(const std::vector<Request>& requests);
    void grow(const std::vector<Request>& requests);
    bool allocate(int w, int h, Slot& slot);
    void reset(Renderer& renderer);
    QuadRect uv(const Slot& s) const;

    Renderer* renderer_ = nullptr;
    TextureId texture_ = 0;
    int width_;
    int height_;
    int shelf_x_ = 0;
    int shelf_y_ = 0;
    int shelf_h_ = 0;
    std::unordered_map<std::string, Slot> slots_;
};

} // namespace nm
