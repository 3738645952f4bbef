/*
 * Turns scene-file JSON into the mesh, camera and light components, and tells the static batch
 * when its contents have changed. The registrations at the end tie JSON keys to component fields;
 * mesh and pattern names are looked up in the two tables through one shared search. Static
 * renderers share one counter, raised as they are enabled or disabled.
 */
#include "engine/render/scene_components.h"

#include <array>
#include <string>
#include <utility>

namespace nm {

namespace {

// Matching is exact and case-sensitive, so "Box" is refused. A value that isn't a string matches
// nothing and ends in the same error. No value is returned after ctx.fail, so that call must not
// come back.
template <class E, std::size_t N>
E read_name(const nlohmann::json& j, FieldContext& ctx, const char* what,
            const std::array<std::pair<const char*, E>, N>& names) {
    std::string list;
    for (const auto& [name, value] : names) {
        if (j.is_string() && j.get<std::string>() == name) {
            return value;
        }
        // Built up during the search, so the list is complete only once every name has failed:
        // "box, plane, sphere" and so on.
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    ctx.fail("unknown " + std::string(what) + " " + j.dump() + " (expected one of " + list + ")");
}

constexpr std::array<std::pair<const char*, MeshShape>, 6> kShapes{{
    {"box", MeshShape::Box},
    {"plane", MeshShape::Plane},
    {"sphere", MeshShape::Sphere},
    {"cylinder", MeshShape::Cylinder},
    {"capsule", MeshShape::Capsule},
    {"cone", MeshShape::Cone},
}};

constexpr std::array<std::pair<const char*, Pattern>, 6> kPatterns{{
    {"none", Pattern::None},
    {"brick", Pattern::Brick},
    {"stone", Pattern::Stone},
    {"grass", Pattern::Grass},
    {"wood", Pattern::Wood},
    {"metal", Pattern::Metal},
}};

} // namespace

MeshShape FieldReader<MeshShape>::read(const nlohmann::json& j, FieldContext& ctx) {
    return read_name(j, ctx, "mesh", kShapes);
}

Pattern FieldReader<Pattern>::read(const nlohmann::json& j, FieldContext& ctx) {
    return read_name(j, ctx, "pattern", kPatterns);
}

// Values go to Material's members by position, so this order must follow its declaration.
Material MeshRenderer::material() const {
    return {color, pattern, pattern_scale, emissive, unlit};
}

// Moving a static renderer leaves the counter alone; disabling and enabling one again raises it by
// two.
void MeshRenderer::on_enable() {
    if (is_static) {
        ++static_generation_;
    }
}

void MeshRenderer::on_disable() {
    if (is_static) {
        ++static_generation_;
    }
}

// Keys are the scene file's spelling and can differ from the member names, as "static" does for
// is_static; renaming one breaks scenes that use it.
NM_REGISTER(MeshRenderer, [](auto& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("pattern", &MeshRenderer::pattern)
        .field("patternScale", &MeshRenderer::pattern_scale)
        .field("emissive", &MeshRenderer::emissive)
        .field("unlit", &MeshRenderer::unlit)
        .field("static", &MeshRenderer::is_static);
});

NM_REGISTER(Camera, [](auto& t) {
    t.field("fov", &Camera::fov)
        .field("near", &Camera::near_plane)
        .field("far", &Camera::far_plane);
});

NM_REGISTER(Light,
            [](auto& t) { t.field("color", &Light::color).field("intensity", &Light::intensity); });

} // namespace nm
