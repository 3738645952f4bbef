#include "engine/render/texture_atlas.h"

#include <algorithm>
#include <stdexcept>

namespace nm {

namespace {

constexpr int kMaxSize = 4096;  // what every GLES 3 device can hold
constexpr int kPad = 1;         // a clear border, so filtering never reads a neighbour
constexpr int kWhiteCorner = 4; // the white texels live in the top-left corner

} // namespace

TextureAtlas::TextureAtlas(int width, int height)
    : width_(std::clamp(width, 16, kMaxSize)), height_(std::clamp(height, 16, kMaxSize)) {}

TextureAtlas::~TextureAtlas() {
    if (renderer_ != nullptr && texture_ != 0) {
        renderer_->destroy_texture(texture_);
    }
}

QuadRect TextureAtlas::white() const {
    const float centre = kWhiteCorner * 0.5f;
    return {centre / static_cast<float>(width_), centre / static_cast<float>(height_), 0.0f, 0.0f};
}

QuadRect TextureAtlas::uv(const Slot& s) const {
    const auto w = static_cast<float>(width_);
    const auto h = static_cast<float>(height_);
    return {static_cast<float>(s.x) / w, static_cast<float>(s.y) / h, static_cast<float>(s.w) / w,
            static_cast<float>(s.h) / h};
}

bool TextureAtlas::allocate(int w, int h, Slot& slot) {
    if (shelf_x_ + w + kPad > width_) {
        shelf_y_ += shelf_h_ + kPad;
        shelf_x_ = kPad;
        shelf_h_ = 0;
    }
    if (shelf_x_ + w + kPad > width_ || shelf_y_ + h + kPad > height_) {
        return false;
    }
    slot = {shelf_x_, shelf_y_, w, h};
    shelf_x_ += w + kPad;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

void TextureAtlas::reset(Renderer& renderer) {
    if (texture_ != 0) {
        renderer.destroy_texture(texture_);
    }
    // Cleared to transparent, with the white corner for flat quads.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(width_) * height_ * 4, 0);
    for (int y = 0; y < kWhiteCorner; ++y) {
        std::fill_n(clear.begin() + static_cast<std::ptrdiff_t>(y) * width_ * 4, kWhiteCorner * 4,
                    std::uint8_t{255});
    }
    // Glyphs and images are placed at the size they are drawn.
    texture_ = renderer.create_texture(width_, height_, clear.data(), Renderer::Filter::Exact);
    renderer_ = &renderer;
    slots_.clear();
    shelf_x_ = kWhiteCorner + kPad;
    shelf_y_ = 0;
    shelf_h_ = kWhiteCorner;
}

// Whether the images not yet placed find room after those already there.
bool TextureAtlas::fits_all(const std::vector<Request>& requests) {
    for (const Request& r : requests) {
        if (slots_.count(r.key) != 0) {
            continue;
        }
        Slot slot;
        if (!allocate(r.width, r.height, slot)) {
            return false;
        }
        slots_.emplace(r.key, slot);
    }
    return true;
}

// Wider when an image is wider than the atlas, else taller.
void TextureAtlas::grow(const std::vector<Request>& requests) {
    const bool too_wide = std::any_of(requests.begin(), requests.end(), [&](const Request& r) {
        return r.width + 2 * kPad > width_;
    });
    int& side = too_wide ? width_ : height_;
    if (side >= kMaxSize) {
        throw std::length_error("texture atlas: the images do not fit in one texture");
    }
    side *= 2;
}

std::vector<QuadRect> TextureAtlas::place(Renderer& renderer,
                                          const std::vector<Request>& requests) {
    if (texture_ == 0) {
        reset(renderer);
    }
    std::vector<bool> fresh(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        fresh[i] = slots_.count(requests[i].key) == 0;
    }
    if (!fits_all(requests)) {
        // Start again with only this frame's images, growing until they fit.
        for (;;) {
            reset(renderer);
            if (fits_all(requests)) {
                break;
            }
            grow(requests);
        }
        std::fill(fresh.begin(), fresh.end(), true);
    }
    std::vector<QuadRect> rects;
    rects.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Slot& s = slots_.at(requests[i].key);
        if (fresh[i]) {
            renderer.update_texture_region(texture_, s.x, s.y, s.w, s.h, requests[i].rgba);
        }
        rects.push_back(uv(s));
    }
    return rects;
}

} // namespace nm
