#pragma once
// The components that put a scene on screen: what an object looks like (MeshRenderer), where it
// is seen from (Camera) and the sun that lights it (Light). The RenderSystem reads them each
// frame; they hold no GL state.
//
//   {"type": "MeshRenderer", "mesh": "box", "color": [0.6, 0.3, 0.2, 1], "pattern": "brick",
//    "patternScale": 1, "emissive": [0, 0, 0], "unlit": false, "static": true}
//   {"type": "Camera", "fov": 60, "near": 0.1, "far": 500}
//   {"type": "Light", "color": [1, 0.96, 0.88], "intensity": 1}

#include "engine/core/registry.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <string_view>

namespace nm {

// The built-in unit meshes a scene file can name.
enum class MeshShape { Box, Plane, Sphere, Cylinder, Capsule, Cone };

// Scene files name shapes and patterns by their lower-case names; anything else is a DataError.
template <> struct FieldReader<MeshShape> {
    static MeshShape read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<Pattern> {
    static Pattern read(const nlohmann::json& j, FieldContext& ctx);
};

// Draws one built-in mesh with the object's world transform. A static renderer is merged into
// the renderer's static batch, which is rebuilt when one is enabled, disabled or moved.
class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    Vec4 color{1.0f};
    Pattern pattern = Pattern::None;
    float pattern_scale = 1.0f;
    Vec3 emissive{0.0f};
    bool unlit = false;
    bool is_static = false;

    Material material() const;

    // Grows whenever a static renderer starts or stops being drawn, so the batch can tell.
    static std::uint64_t static_generation() { return static_generation_; }

    void on_enable() override;
    void on_disable() override;

private:
    static inline std::uint64_t static_generation_ = 0;
};

// A perspective view from its object's world pose; the first active one in scene order is used.
class Camera : public Component {
public:
    float fov = 60.0f; // vertical, degrees
    float near_plane = 0.1f;
    float far_plane = 500.0f;
    // Degrees (x, y, z) the view is tilted by on top of its object's rotation: a shake that
    // moves only the picture, so nothing that steers the object ever sees it.
    Vec3 shake{0.0f};
};

// The sun: directional light shining along its object's forward; the first active one is used.
class Light : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
};

} // namespace nm
