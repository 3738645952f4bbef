/*
 * Checks the built-in primitive meshes against geometric rules instead of stored vertex lists. One
 * parameterised test builds each mesh, measures its bounds, normals and horizontal texture
 * coordinates, then walks the index list three at a time to check winding. A new primitive needs
 * only another row in the list at the end.
 */
#include "engine/render/mesh.h"

#include <functional>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <string>

namespace nm {
namespace {

struct MeshCase {
    std::string name;
    std::function<MeshData()> make;
    // Largest distance from the origin along each axis. The plane has 0 in y because it is flat.
    glm::vec3 half_extent;
};

class MeshShapes : public ::testing::TestWithParam<MeshCase> {};

// Every primitive is convex and centred, so an outward triangle faces away from the origin.
TEST_P(MeshShapes, TrianglesFaceOutwardWithUnitNormalsInsideTheirBounds) {
    const MeshCase& c = GetParam();
    const MeshData m = c.make();
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex replaces both of them.
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.x, 1.0f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis], c.half_extent[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(lo[axis], -c.half_extent[axis], 1e-4f) << "axis " << axis;
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const glm::vec3 a = m.vertices[m.indices[i]].position;
        const glm::vec3 b = m.vertices[m.indices[i + 1]].position;
        const glm::vec3 d = m.vertices[m.indices[i + 2]].position;
        // The cross product's direction follows the order of the three indices, so swapping two of
        // them flips it. Its length is twice the triangle's area, which makes zero mean a
        // collapsed triangle.
        const glm::vec3 face = glm::cross(b - a, d - a);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        // The plane passes through the origin, so the dot product with its triangles' centres
        // would be 0. It is checked for facing +Y instead.
        if (c.name != "plane") {
            EXPECT_GT(glm::dot(face, (a + b + d) / 3.0f), 0.0f) << "triangle " << i / 3;
        } else {
            EXPECT_GT(face.y, 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshShapes,
    ::testing::Values(MeshCase{"box", [] { return make_box(); }, {0.5f, 0.5f, 0.5f}},
                      MeshCase{"plane", [] { return make_plane(); }, {0.5f, 0.0f, 0.5f}},
                      MeshCase{"sphere", [] { return make_sphere(); }, {0.5f, 0.5f, 0.5f}},
                      MeshCase{"cylinder", [] { return make_cylinder(); }, {0.5f, 0.5f, 0.5f}},
                      MeshCase{"capsule", [] { return make_capsule(); }, {0.5f, 1.0f, 0.5f}},
                      MeshCase{"cone", [] { return make_cone(); }, {0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace nm
