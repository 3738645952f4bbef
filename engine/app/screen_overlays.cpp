/*
 * Gathers the interface's draw items and then the services' into one list of quads, places their
 * images in the atlas and draws the quads in list order, the services last. draw empties the
 * shared list each frame, and the collect methods append to it. The quads point at images they do
 * not own, so these must stay in place until the drawing ends.
 */
#include "engine/app/screen_overlays.h"

#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace nm {

ScreenOverlays::ScreenOverlays(nm::UiSystem& ui, nm::ServicesSystem& services)
    : ui_(ui), services_(services) {}

void ScreenOverlays::draw(nm::Renderer& renderer, nm::Scene& scene, int width, int height) {
    quads_.clear();
    collect_interface(scene);
    collect_services(width, height);
    std::vector<nm::TextureAtlas::Request> requests;
    for (const Quad& q : quads_) {
        if (q.image != nullptr) {
            requests.push_back({q.key, q.image->width, q.image->height, q.image->pixels.data()});
        }
    }
    const std::vector<nm::QuadRect> uvs = atlas_.place(renderer, requests);
    // uvs has one entry per quad with an image, in list order, so next advances only for those.
    std::size_t next = 0;
    for (const Quad& q : quads_) {
        const nm::QuadRect uv = q.image != nullptr ? uvs[next++] : atlas_.white();
        renderer.draw_quad(q.rect, atlas_.texture(), q.color, uv, q.radius, q.image == nullptr);
    }
}

void ScreenOverlays::collect_interface(nm::Scene& scene) {
    for (const nm::UiDrawCommand& cmd : ui_.build_draw_list(scene)) {
        const nm::QuadRect rect{cmd.rect.position.x, cmd.rect.position.y, cmd.rect.size.x,
                                cmd.rect.size.y};
        if (cmd.image != nullptr) {
            // An empty image draws nothing, rather than falling through to a flat shape.
            if (!cmd.image->empty()) {
                quads_.push_back(
                    {rect, cmd.color, 0.0f, cmd.image, "i" + std::to_string(cmd.image_key)});
            }
            continue;
        }
        float radius = 0.0f;
        if (cmd.shape == nm::UiShape::rounded) {
            radius = cmd.corner_radius;
        } else if (cmd.shape == nm::UiShape::circle) {
            // Half the shorter side: a 40 x 30 box gets radius 15.
            radius = std::min(rect.w, rect.h) * 0.5f;
        }
        quads_.push_back({rect, cmd.color, radius, nullptr, {}});
    }
}

const nm::RgbaImage& ScreenOverlays::service_text(const std::string& key, const std::string& text,
                                                  int size) {
    // A known key is left alone, so its text is not rasterised again. Map entries do not move when
    // others are added, so the returned reference stays good for the quads.
    auto [it, added] = service_texts_.try_emplace(key);
    if (added) {
        it->second.image = fonts_.rasterize(text, size, true);
    }
    it->second.used = true;
    return it->second.image;
}

void ScreenOverlays::collect_services(int width, int height) {
    for (const nm::OverlayItem& item : services_.overlay({float(width), float(height)})) {
        if (item.text.empty()) {
            quads_.push_back(
                {{item.x, item.y, item.w, item.h}, item.color, item.corner_radius, nullptr, {}});
            continue;
        }
        const int size = std::max(1, static_cast<int>(std::lround(item.text_size)));
        // The size is part of the key, since one text at two sizes is two images. The leading s
        // keeps it apart from the interface's i keys in the shared atlas.
        const std::string key = "s" + std::to_string(size) + ":" + item.text;
        const nm::RgbaImage& image = service_text(key, item.text, size);
        if (image.empty()) {
            continue;
        }
        // Centred in the item's box.
        const float x = item.x + (item.w - float(image.width)) * 0.5f;
        const float y = item.y + (item.h - float(image.height)) * 0.5f;
        quads_.push_back({{std::round(x), std::round(y), float(image.width), float(image.height)},
                          item.color,
                          0.0f,
                          &image,
                          key});
    }
    // Erases only entries this frame did not ask for, which no quad points at, and clears the mark
    // on the rest for the next frame.
    for (auto it = service_texts_.begin(); it != service_texts_.end();) {
        if (!it->second.used) {
            it = service_texts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

} // namespace nm
