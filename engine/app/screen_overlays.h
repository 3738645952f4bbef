#pragma once
// Draws what lies over the 3D scene: the interface's draw list, then the platform services'
// overlays (ads, videos, the purchase sheet). Text arrives as pixels, rasterised only when it
// changes, and is kept in one atlas with a white corner for flat shapes, so that both layers
// are drawn together in one call.

#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "engine/ui/font.h"

#include <map>
#include <string>
#include <vector>

namespace nm {

class Scene;
class UiSystem;
class ServicesSystem;

class ScreenOverlays {
public:
    ScreenOverlays(nm::UiSystem& ui, nm::ServicesSystem& services);
    ScreenOverlays(const ScreenOverlays&) = delete;
    ScreenOverlays& operator=(const ScreenOverlays&) = delete;

    void draw(nm::Renderer& renderer, nm::Scene& scene, int width, int height);

private:
    // One quad to draw; image is null for a flat shape.
    struct Quad {
        nm::QuadRect rect;
        glm::vec4 color{1.0f};
        float radius = 0.0f;
        const nm::RgbaImage* image = nullptr;
        std::string key;
    };
    void collect_interface(nm::Scene& scene);
    void collect_services(int width, int height);
    const nm::RgbaImage& service_text(const std::string& key, const std::string& text, int size);

    nm::UiSystem& ui_;
    nm::ServicesSystem& services_;
    nm::FontLibrary fonts_;
    nm::TextureAtlas atlas_;
    std::vector<Quad> quads_;
    // The services' texts as last rasterised; those a frame does not show are dropped.
    struct ServiceText {
        nm::RgbaImage image;
        bool used = false;
    };
    std::map<std::string, ServiceText> service_texts_;
};

} // namespace nm
