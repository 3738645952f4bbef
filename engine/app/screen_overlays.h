#pragma once
// Draws what lies over the 3D scene: the interface's draw list, then the platform services'
// overlays (ads, videos, the purchase sheet). Text arrives as pixels and is kept as textures
// for as long as it is shown.

#include "engine/render/renderer.h"
#include "engine/ui/font.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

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
    struct Cached {
        nm::TextureId texture = 0;
        int width = 0;
        int height = 0;
        bool used = false;
    };
    void draw_interface(nm::Renderer& renderer, nm::Scene& scene);
    void draw_services(nm::Renderer& renderer, int width, int height);
    Cached& texture_for(nm::Renderer& renderer, const nm::RgbaImage& image, Cached& slot);
    // Forgets the textures that this frame did not use.
    template <class Map> static void sweep(nm::Renderer& renderer, Map& cache);

    nm::UiSystem& ui_;
    nm::ServicesSystem& services_;
    nm::FontLibrary fonts_;
    std::unordered_map<std::uint64_t, Cached> interface_textures_;
    std::map<std::string, Cached> service_textures_;
};

} // namespace nm
