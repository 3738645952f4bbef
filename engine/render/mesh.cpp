/*
 * Builds the unit primitives as indexed triangles. Round shapes start as a profile, a half outline
 * listed from top to bottom, which revolve() sweeps around the Y axis; disc() closes flat ends.
 * Triangles all pass through add_triangle(), which settles their winding from the vertex normals,
 * so vertices must be pushed before the triangles that use them. Faces that meet at a hard edge
 * have their own vertices there, each with its own normal.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace nm {

namespace {

// One point of the outline. The normal need not have unit length, as revolve() normalises it.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal; // (outward, up)
    float v;
};

// Keeps every triangle wound with its face normal along the vertex normals.
void add_triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex& va = m.vertices[a];
    const Vertex& vb = m.vertices[b];
    const Vertex& vc = m.vertices[c];
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // The sum of the three normals stands for the outward side. A face pointing against it has two
    // corners swapped, so callers may list corners in either order.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) {
        std::swap(b, c);
    }
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Each ring has slices + 1 vertices: the first and last share a place but carry u = 0 and u = 1,
// so the texture does not run backwards across the seam. `base` lets the shape be added to a mesh
// that already has vertices.
void revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int slices) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto ring = static_cast<std::uint32_t>(slices + 1);
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= slices; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(slices);
            const float t = u * glm::two_pi<float>();
            const float c = std::cos(t);
            const float s = std::sin(t);
            m.vertices.push_back(
                {{p.radius * c, p.y, p.radius * s},
                 glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                 {u, p.v}});
        }
    }
    for (std::uint32_t k = 0; k + 1 < profile.size(); ++k) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            const std::uint32_t a = base + k * ring + j;
            const std::uint32_t b = a + ring;
            // Skip the zero-area halves at a pole.
            if (profile[k].radius > 0.0f) {
                add_triangle(m, a, b, a + 1);
            }
            // The test is "> 0" because the sine of pi as a float is slightly negative, not
            // exactly 0, at a bottom pole.
            if (profile[k + 1].radius > 0.0f) {
                add_triangle(m, a + 1, b, b + 1);
            }
        }
    }
}

// A flat cap of radius 0.5. `up` is 1 or -1 and, through the normal, also decides which way the
// triangles face.
void disc(MeshData& m, float y, float up, int slices) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec3 n(0.0f, up, 0.0f);
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    for (int j = 0; j <= slices; ++j) {
        const float t = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(slices);
        const float c = std::cos(t);
        const float s = std::sin(t);
        m.vertices.push_back({{0.5f * c, y, 0.5f * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        add_triangle(m, centre, centre + 1 + j, centre + 2 + j);
    }
}

void hemisphere(std::vector<ProfilePoint>& profile, float centre_y, bool top, int stacks, float v0,
                float v1) {
    for (int i = 0; i <= stacks; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(stacks);
        // From the pole to the equator on top, from the equator to the pole below.
        const float a = top ? f * glm::half_pi<float>() : glm::half_pi<float>() * (1.0f + f);
        const float r = std::sin(a);
        const float y = std::cos(a);
        profile.push_back({0.5f * r, centre_y + 0.5f * y, {r, y}, v0 + (v1 - v0) * f});
    }
}

} // namespace

MeshData make_box() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The cross product with Y vanishes for the top and bottom faces, so these take X as their
        // first axis. With v = n x u, each face has u x v = n.
        const glm::vec3 u =
            std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::cross(glm::vec3(0, 1, 0), n);
        const glm::vec3 v = glm::cross(n, u);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (const glm::vec2& c : corners) {
            m.vertices.push_back({0.5f * n + c.x * u + c.y * v, n, c + 0.5f});
        }
        add_triangle(m, base, base + 1, base + 2);
        add_triangle(m, base, base + 2, base + 3);
    }
    return m;
}

MeshData make_plane() {
    MeshData m;
    const glm::vec3 n(0, 1, 0);
    m.vertices = {{{-0.5f, 0, -0.5f}, n, {0, 0}},
                  {{0.5f, 0, -0.5f}, n, {1, 0}},
                  {{0.5f, 0, 0.5f}, n, {1, 1}},
                  {{-0.5f, 0, 0.5f}, n, {0, 1}}};
    // As listed, this triangle faces down: (1, 0, 0) x (1, 0, 1) is (0, -1, 0). add_triangle()
    // swaps it to 0, 2, 1.
    add_triangle(m, 0, 1, 2);
    add_triangle(m, 0, 2, 3);
    return m;
}

MeshData make_sphere(int slices, int stacks) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= stacks; ++i) {
        const float a = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(stacks);
        const float r = std::sin(a);
        const float y = std::cos(a);
        profile.push_back(
            {0.5f * r, 0.5f * y, {r, y}, static_cast<float>(i) / static_cast<float>(stacks)});
    }
    revolve(m, profile, slices);
    return m;
}

MeshData make_cylinder(int slices) {
    MeshData m;
    revolve(m, {{0.5f, 0.5f, {1, 0}, 0}, {0.5f, -0.5f, {1, 0}, 1}}, slices);
    disc(m, 0.5f, 1.0f, slices);
    disc(m, -0.5f, -1.0f, slices);
    return m;
}

// The wall needs no points of its own: revolve() joins the upper cap's last ring at y = 0.5 to the
// lower cap's first at y = -0.5, covering v from 0.25 to 0.75.
MeshData make_capsule(int slices, int stacks) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    hemisphere(profile, 0.5f, true, stacks, 0.0f, 0.25f);
    hemisphere(profile, -0.5f, false, stacks, 0.75f, 1.0f);
    revolve(m, profile, slices);
    return m;
}

MeshData make_cone(int slices) {
    MeshData m;
    // The side moves out 0.5 while falling 1, and (1, 0.5) is perpendicular to (0.5, -1).
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    revolve(m, {{0.0f, 0.5f, n, 0}, {0.5f, -0.5f, n, 1}}, slices);
    disc(m, -0.5f, -1.0f, slices);
    return m;
}

} // namespace nm
