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
    draw_interface(renderer, scene);
    draw_services(renderer, width, height);
}

ScreenOverlays::Cached& ScreenOverlays::texture_for(nm::Renderer& renderer,
                                                    const nm::RgbaImage& image, Cached& slot) {
    if (slot.texture == 0) {
        slot.texture = renderer.create_texture(image.width, image.height, image.pixels.data());
        slot.width = image.width;
        slot.height = image.height;
    }
    slot.used = true;
    return slot;
}

template <class Map> void ScreenOverlays::sweep(nm::Renderer& renderer, Map& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (!it->second.used) {
            renderer.destroy_texture(it->second.texture);
            it = cache.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void ScreenOverlays::draw_interface(nm::Renderer& renderer, nm::Scene& scene) {
    for (const nm::UiDrawCommand& cmd : ui_.build_draw_list(scene)) {
        const nm::QuadRect rect{cmd.rect.position.x, cmd.rect.position.y, cmd.rect.size.x,
                                cmd.rect.size.y};
        if (cmd.image != nullptr) {
            if (cmd.image->empty()) {
                continue;
            }
            Cached& t = texture_for(renderer, *cmd.image, interface_textures_[cmd.image_key]);
            renderer.draw_quad(rect, t.texture, cmd.color);
            continue;
        }
        float radius = 0.0f;
        if (cmd.shape == nm::UiShape::rounded) {
            radius = cmd.corner_radius;
        } else if (cmd.shape == nm::UiShape::circle) {
            radius = std::min(rect.w, rect.h) * 0.5f;
        }
        renderer.draw_quad(rect, 0, cmd.color, {0.0f, 0.0f, 1.0f, 1.0f}, radius);
    }
    sweep(renderer, interface_textures_);
}

void ScreenOverlays::draw_services(nm::Renderer& renderer, int width, int height) {
    for (const nm::OverlayItem& item : services_.overlay({float(width), float(height)})) {
        if (item.text.empty()) {
            renderer.draw_quad({item.x, item.y, item.w, item.h}, 0, item.color,
                               {0.0f, 0.0f, 1.0f, 1.0f}, item.corner_radius);
            continue;
        }
        const int size = std::max(1, static_cast<int>(std::lround(item.text_size)));
        const std::string key = std::to_string(size) + ":" + item.text;
        Cached& slot = service_textures_[key];
        if (slot.texture == 0) {
            texture_for(renderer, fonts_.rasterize(item.text, size, true), slot);
        }
        slot.used = true;
        // Centred in the item's box.
        const float x = item.x + (item.w - float(slot.width)) * 0.5f;
        const float y = item.y + (item.h - float(slot.height)) * 0.5f;
        renderer.draw_quad({std::round(x), std::round(y), float(slot.width), float(slot.height)},
                           slot.texture, item.color);
    }
    sweep(renderer, service_textures_);
}

} // namespace nm
