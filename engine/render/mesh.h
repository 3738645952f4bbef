#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace nm {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles on the CPU; an outward face has (b - a) x (c - a) along its normal.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Unit primitives, centred on the origin with Y up.
MeshData make_box();
MeshData make_plane(); // 1 x 1 in XZ, facing +Y
MeshData make_sphere(int slices = 32, int stacks = 16);
MeshData make_cylinder(int slices = 32);
MeshData make_capsule(int slices = 32, int stacks = 8); // radius 0.5 caps, height 2 overall
MeshData make_cone(int slices = 32);

} // namespace nm
