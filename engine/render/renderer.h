#pragma once

#include "engine/render/mesh.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace nm {

using MeshId = std::uint32_t;    // 0 is no mesh
using TextureId = std::uint32_t; // 0 is no texture (a flat quad)

enum class Pattern { None, Brick, Stone, Grass, Wood, Metal };

// How a surface looks; patterns are drawn in the material colour, sized in metres.
struct Material {
    glm::vec4 color{1.0f};
    Pattern pattern = Pattern::None;
    float pattern_scale = 1.0f; // 2 makes bricks, planks and stones twice as large
    glm::vec3 emissive{0.0f};
    bool unlit = false;

    bool operator==(const Material&) const = default;
};

// Where the frame is seen from.
struct CameraDesc {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // looks down its +Z, +Y up
    float fov_y_degrees = 60.0f;
    float near_plane = 0.1f;
    float far_plane = 500.0f;
};

struct Sun {
    glm::vec3 direction{0.3f, -1.0f, 0.5f}; // the way the light travels
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
};

struct Fog {
    glm::vec3 color{0.7f, 0.78f, 0.86f};
    float start = 40.0f;
    float end = 200.0f;
    bool enabled = true;
};

struct SkyColors {
    glm::vec3 zenith;
    glm::vec3 horizon;
    glm::vec3 ground;
};

// The backdrop: a day gradient with a sun disc, a starry night with a moon, or a mix of the two.
struct SkyDesc {
    enum class Kind { Day, Night, Blend };
    Kind kind = Kind::Day;
    SkyColors day{{0.22f, 0.45f, 0.85f}, {0.72f, 0.83f, 0.95f}, {0.35f, 0.34f, 0.32f}};
    SkyColors night{{0.005f, 0.008f, 0.03f}, {0.04f, 0.06f, 0.12f}, {0.02f, 0.02f, 0.03f}};
    float blend = 0.0f; // for Blend: 0 is day, 1 is night
};

// Everything a frame needs besides its draws. Viewport is in pixels.
struct FrameDesc {
    CameraDesc camera;
    Sun sun;
    glm::vec3 ambient{0.35f, 0.4f, 0.5f};
    Fog fog;
    SkyDesc sky;
    // How much of the sky the fog hides (0..1): a night fade over a day sky.
    float sky_veil = 0.0f;
    // Without a world (no camera to see it from) the frame is only cleared, under the overlay.
    bool draw_world = true;
    glm::vec3 clear_color{0.0f};
    int viewport_width = 0;
    int viewport_height = 0;
};

struct QuadRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct FrameStats {
    int draw_calls = 0;
    long long triangles = 0;
};

// The 3D and interface renderer on OpenGL ES 3.0. Needs a current GL context (an SdlWindow)
// for its whole life. A frame is begin_frame, draws, end_frame; then read_pixels, then swap.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    MeshId mesh_box() const;
    MeshId mesh_plane() const;
    MeshId mesh_sphere() const;
    MeshId mesh_cylinder() const;
    MeshId mesh_capsule() const;
    MeshId mesh_cone() const;
    MeshId create_mesh(const MeshData& data);

    // Static geometry is merged per material into a few buffers; it stays until cleared.
    void begin_static();
    void add_static(MeshId mesh, const Material& material, const glm::mat4& model);
    void end_static();
    void clear_static();

    void begin_frame(const FrameDesc& frame);
    void draw(MeshId mesh, const Material& material, const glm::mat4& model);
    // Window pixels, origin top-left, blended in submission order. uv is a rect in the texture;
    // corner_radius rounds the corners (half the smaller side gives a circle or a pill).
    // solid_texels says the uv rect holds no see-through texel (as texture 0 never does): a
    // fully opaque quad over the whole viewport spares drawing the world and the quads under it.
    void draw_quad(const QuadRect& rect, TextureId texture, const glm::vec4& tint,
                   const QuadRect& uv = {0.0f, 0.0f, 1.0f, 1.0f}, float corner_radius = 0.0f,
                   bool solid_texels = false);
    void end_frame();
    const FrameStats& stats() const;
    // Blocks until the GPU has finished the frame (for timing).
    void finish();

    // Smooth textures blend neighbouring texels; exact ones give each pixel its nearest texel,
    // for images always drawn 1:1 (one read a pixel instead of four).
    enum class Filter { Smooth, Exact };
    TextureId create_texture(int w, int h, const std::uint8_t* rgba,
                             Filter filter = Filter::Smooth);
    void update_texture(TextureId texture, int w, int h, const std::uint8_t* rgba);
    // Replaces a w x h block at (x, y), top-left origin as uploaded, of an existing texture.
    void update_texture_region(TextureId texture, int x, int y, int w, int h,
                               const std::uint8_t* rgba);
    void destroy_texture(TextureId texture);

    // The current back buffer as RGBA, top row first. Call before the swap.
    std::vector<std::uint8_t> read_pixels(int& w, int& h) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nm
