/*
 * Poses a creature by stretching, turning and merging copies of a sphere and a box on the CPU.
 * make_creature() picks a builder, which works out joint positions from the phase and passes them
 * to blob() and bar(); both use append() to bake the transform into the chosen part's vertices.
 * Nothing is kept between calls. The motion is made of sines over whole cycles, so phase 1 meets
 * phase 0 without a jump.
 */
#include "engine/render/creature_mesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace nm {

namespace {

// Adds `part` moved by `model`; models here turn and scale only by positive factors, so the
// winding stays outward.
void append(MeshData& out, const MeshData& part, const glm::mat4& model) {
    // The inverse transpose keeps normals perpendicular to surfaces that blob() and bar() stretch
    // unevenly; a zero scale would have no inverse.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
    // Taken before any vertex is added, so the part's indices point at its own copies: after 100
    // vertices, index 3 becomes 103.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const Vertex& v : part.vertices) {
        out.vertices.push_back({glm::vec3(model * glm::vec4(v.position, 1.0f)),
                                glm::normalize(normals * v.normal), v.uv});
    }
    for (const std::uint32_t i : part.indices) {
        out.indices.push_back(base + i);
    }
}

void blob(MeshData& out, const MeshData& sphere, glm::vec3 at, glm::vec3 size) {
    append(out, sphere, glm::scale(glm::translate(glm::mat4(1.0f), at), size));
}

// A square bar of the given thickness from a to b.
void bar(MeshData& out, const MeshData& box, glm::vec3 a, glm::vec3 b, float thickness) {
    const glm::vec3 along = b - a;
    const float length = glm::length(along);
    if (length <= 0.0f) {
        return;
    }
    const glm::vec3 z = along / length;
    // For a nearly upright bar the cross product with Y would shrink towards zero and could not be
    // normalized, so X steps in.
    const glm::vec3 helper = std::abs(z.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, z));
    // Taken in this order, the axes are right-handed, so the matrix does not mirror the box and
    // turn its faces inward.
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 model(glm::vec4(x, 0.0f), glm::vec4(y, 0.0f), glm::vec4(z, 0.0f),
                    glm::vec4((a + b) * 0.5f, 1.0f));
    append(out, box, glm::scale(model, {thickness, thickness, length}));
}

float wave(float phase, float offset) {
    return std::sin(glm::two_pi<float>() * (phase + offset));
}

CreatureMesh spider(float phase, bool dead) {
    const MeshData sphere = make_sphere(12, 8);
    const MeshData box = make_box();
    CreatureMesh m;
    const float bob = dead ? 0.0f : 0.015f * wave(phase * 2.0f, 0.0f);
    blob(m.body, sphere, {0.0f, 0.3f + bob, -0.3f}, {0.44f, 0.32f, 0.52f});
    blob(m.body, sphere, {0.0f, 0.26f + bob, 0.08f}, {0.3f, 0.2f, 0.3f});
    // Eight legs, alternating in two sets of four as spiders walk.
    const float angles[4] = {50.0f, 78.0f, 104.0f, 134.0f};
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i) {
            // Neighbouring legs, and legs opposite each other, get different sets: on the right i
            // = 0 gives 0 and i = 1 gives 0.5, on the left the reverse.
            const float set = static_cast<float>((i + (side > 0 ? 0 : 1)) % 2) * 0.5f;
            const float swing = dead ? 0.0f : glm::radians(18.0f) * wave(phase, set);
            const float a = glm::radians(angles[i]) + swing * static_cast<float>(side);
            const glm::vec3 out(static_cast<float>(side) * std::sin(a), 0.0f, std::cos(a));
            const glm::vec3 hip(static_cast<float>(side) * 0.1f, 0.26f + bob,
                                0.12f - 0.07f * static_cast<float>(i));
            glm::vec3 knee = hip + out * 0.3f + glm::vec3(0.0f, 0.2f, 0.0f);
            glm::vec3 foot = hip + out * 0.72f;
            // This replaces the hip's height, so the bob does not move a foot that is on the
            // ground. The clamp keeps the foot down for half the stride: in set 0 it is 0.08 up at
            // phase 0 and at 0 at phase 0.5.
            foot.y = dead ? 0.0f : 0.08f * std::max(0.0f, wave(phase, set + 0.25f));
            if (dead) {
                // The foot ends closer to the body (0.1 out) than the knee (0.24), which curls the
                // leg under.
                knee = hip + out * 0.24f + glm::vec3(0.0f, 0.06f, 0.0f);
                foot = hip + out * 0.1f + glm::vec3(0.0f, -0.16f, 0.0f);
            }
            bar(m.limbs, box, hip, knee, 0.05f);
            bar(m.limbs, box, knee, foot, 0.04f);
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        const auto s = static_cast<float>(side);
        bar(m.limbs, box, {s * 0.04f, 0.22f + bob, 0.2f}, {s * 0.03f, 0.12f, 0.28f}, 0.035f);
        blob(m.glow, sphere, {s * 0.055f, 0.32f + bob, 0.21f}, glm::vec3(0.05f));
        blob(m.glow, sphere, {s * 0.1f, 0.3f + bob, 0.18f}, glm::vec3(0.035f));
    }
    return m;
}

CreatureMesh zombie(float phase) {
    const MeshData sphere = make_sphere(12, 8);
    const MeshData box = make_box();
    CreatureMesh m;
    const float bob = 0.03f * std::abs(wave(phase, 0.0f));
    // Legs swing opposite each other about the hips; the body sways over them.
    for (int side = -1; side <= 1; side += 2) {
        const auto s = static_cast<float>(side);
        const float swing = glm::radians(25.0f) * wave(phase, 0.0f) * s;
        // Thigh and shin are 0.46 long each, so from a hip at 0.92 a leg hanging straight just
        // reaches the ground.
        const glm::vec3 hip(s * 0.12f, 0.92f + bob, 0.0f);
        const glm::vec3 knee =
            hip + glm::vec3(0.0f, -0.46f * std::cos(swing), 0.46f * std::sin(swing));
        // A leg swung forward stays straight; one swung back bends, because the shin trails
        // further: at -25 degrees it gets -25 - 20 = -45.
        const float shin = swing - std::max(0.0f, -swing) * 0.8f;
        const glm::vec3 foot =
            knee + glm::vec3(0.0f, -0.46f * std::cos(shin), 0.46f * std::sin(shin));
        bar(m.body, box, hip, knee, 0.17f);
        bar(m.body, box, knee, foot, 0.15f);
        bar(m.body, box, foot + glm::vec3(0.0f, 0.04f, -0.04f),
            foot + glm::vec3(0.0f, 0.04f, 0.16f), 0.1f);
    }
    bar(m.body, box, {0.0f, 0.9f + bob, -0.02f}, {0.0f, 1.5f + bob, 0.08f}, 0.4f);
    // Head, neck and arms go into limbs and take that colour; torso and legs are in body.
    blob(m.limbs, sphere, {0.0f, 1.68f + bob, 0.1f}, {0.26f, 0.3f, 0.27f});
    bar(m.limbs, box, {0.0f, 1.48f + bob, 0.06f}, {0.0f, 1.58f + bob, 0.09f}, 0.12f);
    // Arms held out in front, rising and falling a little with each step.
    for (int side = -1; side <= 1; side += 2) {
        const auto s = static_cast<float>(side);
        const glm::vec3 shoulder(s * 0.26f, 1.44f + bob, 0.06f);
        const glm::vec3 hand =
            shoulder + glm::vec3(-s * 0.04f, -0.06f + 0.05f * wave(phase, s * 0.25f), 0.62f);
        bar(m.limbs, box, shoulder, hand, 0.11f);
    }
    for (int side = -1; side <= 1; side += 2) {
        blob(m.glow, sphere, {static_cast<float>(side) * 0.07f, 1.72f + bob, 0.22f},
             glm::vec3(0.05f));
    }
    return m;
}

} // namespace

CreatureMesh make_creature(CreatureKind kind, float phase, bool dead) {
    return kind == CreatureKind::Spider ? spider(phase, dead) : zombie(phase);
}

} // namespace nm
