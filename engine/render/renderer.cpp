/*
 * Records what a frame should show and turns it into GL calls in one go. begin_frame keeps the
 * frame's description and empties the queues, draw and draw_quad add to them, and end_frame issues
 * the drawing: solid geometry, sky, see-through geometry, then the overlay. Static geometry goes
 * another way: between begin_static and end_static it is merged in world space into batches that
 * later frames cull and draw until clear_static. Impl holds the GL names and the programs, which
 * are compiled on first use, and tracks the bound scene program so that set_material can skip
 * repeated binds and uniforms.
 */
#include "engine/render/renderer.h"

#include "engine/render/gl_api.h"
#include "engine/render/shaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <stdexcept>
#include <string>

namespace nm {

namespace {

constexpr GLuint kModelAttrib = 3; // four vec4 columns at 3..6
// Matrices whose determinant is smaller than this flatten the mesh to nothing visible and have no
// usable inverse for the normals. A uniform scale of 0.0001 sits right at the limit, as its cube
// is 1e-12.
constexpr float kDegenerateDet = 1e-12f;
constexpr int kSmallestBakedLevel = 64; // texels across, see bake_pattern

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei index_count = 0;
    bool single_axis = false; // every normal along one axis, as on boxes and planes
    // add_static reads positions and normals from this copy, since the ones in the GL buffers are
    // not read back.
    MeshData data;            // kept for static batching
};

constexpr float kChunkSize = 64.0f; // metres: static batches are cut into squares this wide

// Geometry of one material merged from the static objects whose centres lie in one chunk of
// the ground plan, already in world space; it is culled and ordered by its bounds.
struct StaticBatch {
    Material material;
    // Part of the batch's key in add_static, because it picks the shader variant and a draw call
    // can have only one.
    bool single_axis = true;
    glm::ivec2 chunk{0};
    // The bounds start inside out, so the first vertex merged in replaces both ends.
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    // Stays 0 until end_static uploads the batch, which is how cull_statics passes over batches
    // still being filled.
    GLsizei index_count = 0;
};

// Dynamic draws of one mesh in one material this frame, drawn as one instanced call.
struct DrawGroup {
    Material material;
    MeshId mesh = 0;
    // Winding is GL state set per draw call, so mirrored and plain copies of a mesh cannot share a
    // group.
    bool mirrored = false;
    // Emptied by begin_frame but not freed, so a reused group keeps its storage from frame to
    // frame.
    std::vector<glm::mat4> models;
};

// The attribute pointers set up in the Renderer constructor follow this layout field by field; a
// change here needs the same change there.
struct OverlayVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
    // The corner's offset from the quad's centre in x and y, then the quad's half width and half
    // height, all in pixels.
    glm::vec4 shape;
    float radius;
};

// A stretch of overlay vertices drawn with one texture. Runs are drawn in the order they were
// queued, because later quads must blend over earlier ones.
struct OverlayRun {
    GLuint texture;
    GLsizei first;
    GLsizei count;
};

bool transparent(const Material& m) {
    return m.color.a < 1.0f;
}

// Whether the triplanar weights of this normal leave a single axis (beyond the blend's cut).
bool along_one_axis(const glm::vec3& n) {
    // The test is relative to the largest component, so normals need not have unit length. (0, 2,
    // 0) leaves 0 beside its 2 and passes; (0.7, 0.7, 0) leaves 0.7 against a limit of 0.00007 and
    // fails; a zero normal fails on the first condition.
    const glm::vec3 a = glm::abs(n);
    const float most = std::max({a.x, a.y, a.z});
    return most > 0.0f && (a.x + a.y + a.z - most) < 1e-4f * most;
}

// The shaders' encoded-to-linear curve, for colours converted once per draw.
glm::vec3 to_linear(const glm::vec3& c) {
    // Negative components are raised to 0 first, since pow has no real result for them. An encoded
    // 0.5 becomes about 0.22.
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

bool all_along_one_axis(const std::vector<Vertex>& vertices) {
    return std::all_of(vertices.begin(), vertices.end(),
                       [](const Vertex& v) { return along_one_axis(v.normal); });
}

// A compiled scene variant and where its uniforms are.
struct SceneProgram {
    shaders::SceneVariant variant;
    GLuint program = 0;
    GLint view_proj, color, pattern_tint, tex_scale, joint, shine, emissive, unlit, to_sun,
        sun_color, sky_light, camera, fog_color, fog;
    // Starts at 0, while scene_uniforms raises frame_serial to at least 1 before anything is
    // drawn, so a new program always receives its shared uniforms.
    std::uint64_t frame = 0; // the frame whose shared uniforms it holds
};

} // namespace

struct Renderer::Impl {
    Gl gl;
    // current_scene and the references scene_program returns point into this container; a vector
    // would move its elements when it grew.
    std::deque<SceneProgram> scene_programs; // stays put as it grows
    // The scene program known to be bound, or null when another may be. Code that binds a
    // different program ahead of more scene drawing has to null this, or set_material would skip
    // its UseProgram and set uniforms on the wrong program.
    const SceneProgram* current_scene = nullptr;
    std::uint64_t frame_serial = 0;
    glm::mat4 view_proj{1.0f};
    GLuint overlay_program = 0;
    // Has no vertex arrays enabled: it serves the full-screen triangles of the sky and of pattern
    // baking, whose vertex shaders get no attributes, while GL's core profile still wants a vertex
    // array bound.
    GLuint sky_vao = 0;
    GLuint instance_vbo = 0;
    GLuint overlay_vao = 0;
    GLuint overlay_vbo = 0;
    GLuint white_texture = 0;
    // 0 marks a pattern not baked yet, and need_pattern relies on that.
    std::array<GLuint, 6> pattern_textures{}; // by Pattern, baked when a material first has one

    // Sky programs by what they draw: 1 day, 2 night, 3 both; 4 more with the fog's veil.
    struct SkyProgram {
        GLuint program = 0;
        GLint inv_view_proj, day_zenith, day_horizon, day_ground, night_zenith, night_horizon,
            night_ground, blend, to_sun, sun_color, veil, veil_color;
    };
    std::array<SkyProgram, 8> sky_programs{};
    struct {
        GLint screen, texture;
    } ou{};

    std::vector<GpuMesh> meshes;
    MeshId builtin[6] = {};
    // Slots are not reused after destruction, so an old id cannot come to name a newer texture.
    std::vector<GLuint> textures; // TextureId - 1 -> GL name, 0 once destroyed

    std::vector<StaticBatch> statics;
    // Points into statics, so it must not outlive a change to that vector; clear_static empties
    // both together.
    std::vector<std::pair<float, const StaticBatch*>> visible; // this frame's, nearest first
    bool building_static = false;

    FrameDesc frame;
    bool in_frame = false;
    std::vector<DrawGroup> groups;
    // How many of the groups belong to this frame. Those past it are leftovers kept for their
    // storage and must not be drawn.
    std::size_t group_count = 0;
    std::vector<glm::mat4> instance_data;
    std::vector<OverlayVertex> overlay;
    std::vector<OverlayRun> runs;
    bool world_covered = false; // an opaque quad over the whole viewport hides the world
    FrameStats stats;

    // Throws with the driver's log and the given name when the source does not compile, after
    // deleting the shader object.
    GLuint compile(GLenum type, const char* source, const char* name) {
        const GLuint shader = gl.CreateShader(type);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == 0) {
            char log[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            gl.DeleteShader(shader);
            throw std::runtime_error(std::string("renderer: shader ") + name + ": " + log);
        }
        return shader;
    }

    // The name only labels error messages. Link errors are checked after the shaders are released,
    // as the program keeps its own log.
    GLuint link(const char* vs, const char* fs, const char* name) {
        const GLuint v = compile(GL_VERTEX_SHADER, vs, name);
        const GLuint f = compile(GL_FRAGMENT_SHADER, fs, name);
        const GLuint program = gl.CreateProgram();
        gl.AttachShader(program, v);
        gl.AttachShader(program, f);
        gl.LinkProgram(program);
        // Detached, the shaders and their compiled code go now instead of with the program.
        gl.DetachShader(program, v);
        gl.DetachShader(program, f);
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        gl.ReleaseShaderCompiler();
        GLint ok = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == 0) {
            char log[2048] = {};
            gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
            gl.DeleteProgram(program);
            throw std::runtime_error(std::string("renderer: program ") + name + ": " + log);
        }
        return program;
    }

    void init_programs() {
        overlay_program = link(shaders::kOverlayVertex, shaders::kOverlayFragment, "overlay");
        ou = {gl.GetUniformLocation(overlay_program, "u_screen"),
              gl.GetUniformLocation(overlay_program, "u_texture")};
    }

    // A sky program (1 day, 2 night, 3 both, plus 4 veiled), compiled the first time such a sky
    // is drawn: a compiled program holds memory, and a run may never see dusk.
    const SkyProgram& sky_program(std::size_t i) {
        // The index is a set of bits: 1 for day, 2 for night, 4 for the veil. 7 is therefore a
        // veiled dusk, and 2 a clear night.
        SkyProgram& p = sky_programs[i];
        if (p.program == 0) {
            const std::string fragment =
                shaders::sky_fragment((i & 1U) != 0, (i & 2U) != 0, (i & 4U) != 0);
            p.program = link(shaders::kSkyVertex, fragment.c_str(), "sky");
            // Names that the variant's shader does not use give location -1, and GL ignores a
            // uniform set at -1. That lets draw_sky set the same list whichever program is bound.
            auto k = [&](const char* n) { return gl.GetUniformLocation(p.program, n); };
            p.inv_view_proj = k("u_inv_view_proj");
            p.day_zenith = k("u_day_zenith");
            p.day_horizon = k("u_day_horizon");
            p.day_ground = k("u_day_ground");
            p.night_zenith = k("u_night_zenith");
            p.night_horizon = k("u_night_horizon");
            p.night_ground = k("u_night_ground");
            p.blend = k("u_blend");
            p.to_sun = k("u_to_sun");
            p.sun_color = k("u_sun_color");
            p.veil = k("u_veil");
            p.veil_color = k("u_veil_color");
        }
        return p;
    }

    // The program for a variant, compiled the first frame a surface is drawn with it.
    SceneProgram& scene_program(const shaders::SceneVariant& variant) {
        // A linear search will do: variants are few combinations of flags, and each is compiled
        // once for the renderer's life.
        for (SceneProgram& p : scene_programs) {
            if (p.variant == variant) {
                return p;
            }
        }
        const std::string vertex = shaders::scene_vertex(variant);
        const std::string fragment = shaders::scene_fragment(variant);
        SceneProgram p;
        p.variant = variant;
        p.program = link(vertex.c_str(), fragment.c_str(), "scene");
        auto s = [&](const char* n) { return gl.GetUniformLocation(p.program, n); };
        p.view_proj = s("u_view_proj");
        p.color = s("u_color");
        p.pattern_tint = s("u_pattern_tint");
        p.tex_scale = s("u_tex_scale");
        p.joint = s("u_joint");
        p.shine = s("u_shine");
        p.emissive = s("u_emissive");
        p.unlit = s("u_unlit");
        p.to_sun = s("u_to_sun");
        p.sun_color = s("u_sun_color");
        p.sky_light = s("u_sky_light");
        p.camera = s("u_camera");
        p.fog_color = s("u_fog_color");
        p.fog = s("u_fog");
        gl.UseProgram(p.program);
        // The sampler's unit is part of the program's state, so setting it once at creation holds
        // for every later draw.
        gl.Uniform1i(s("u_pattern"), 0);
        // The new program is bound now, whatever current_scene said; set_material must bind again
        // by its own account.
        current_scene = nullptr;
        scene_programs.push_back(p);
        return scene_programs.back();
    }

    // An unlit material counts as having no pattern, so its variant is untextured and set_material
    // binds no texture for it. This matches need_pattern, which bakes nothing for such a material.
    static int pattern_of(const Material& m) { return m.unlit ? 0 : static_cast<int>(m.pattern); }

    // Derives the variant from the material, the geometry and the frame's fog switch. Flags that
    // make no difference are left off (single_axis and jointed without a texture, for example), so
    // that materials which look alike to the shader share one program.
    shaders::SceneVariant variant_of(const Material& m, bool single_axis, bool world_space) const {
        const int pattern = pattern_of(m);
        shaders::SceneVariant v;
        v.world_space = world_space;
        v.unlit = m.unlit;
        v.textured = pattern != 0;
        const shaders::PatternBake bake = shaders::pattern_bake(pattern);
        v.jointed =
            v.textured && (bake.joint[0] > 0.0f || bake.joint[1] > 0.0f || bake.joint[2] > 0.0f);
        v.single_axis = v.textured && single_axis;
        v.fog = frame.fog.enabled;
        // Lighting per vertex is kept for plain surfaces: unlit, emissive and shiny ones are
        // excluded.
        v.vertex_light = !m.unlit && m.emissive == glm::vec3(0.0f) && !shaders::shiny(pattern);
        return v;
    }

    // Position, normal and uv at locations 0..2 from the bound array buffer.
    void vertex_layout() {
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(Vertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    }

    // Creates the three GL objects and fills them once. The index buffer has to be bound while the
    // vertex array is, since that binding is stored in the vertex array.
    void upload(GLuint& vao, GLuint& vbo, GLuint& ibo, const std::vector<Vertex>& vertices,
                const std::vector<std::uint32_t>& indices, bool instanced) {
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &vbo);
        gl.GenBuffers(1, &ibo);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_STATIC_DRAW);
        vertex_layout();
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                      indices.data(), GL_STATIC_DRAW);
        if (instanced) {
            // A matrix takes four attribute slots, each advancing once per instance. Their
            // pointers are left to draw_dynamic, because the place of a group's matrices in the
            // shared buffer changes from frame to frame.
            for (GLuint i = 0; i < 4; ++i) {
                gl.EnableVertexAttribArray(kModelAttrib + i);
                gl.VertexAttribDivisor(kModelAttrib + i, 1);
            }
        }
        // Unbound so that a later index buffer binding cannot end up in this vertex array.
        gl.BindVertexArray(0);
    }

    void release(GLuint& vao, GLuint& vbo, GLuint& ibo) {
        gl.DeleteVertexArrays(1, &vao);
        gl.DeleteBuffers(1, &vbo);
        gl.DeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    }

    MeshId add_mesh(MeshData data) {
        GpuMesh m;
        m.index_count = static_cast<GLsizei>(data.indices.size());
        m.single_axis = all_along_one_axis(data.vertices);
        // Uploaded before the move below empties data.
        upload(m.vao, m.vbo, m.ibo, data.vertices, data.indices, true);
        m.data = std::move(data);
        meshes.push_back(std::move(m));
        // The id is the index plus one, leaving 0 free to mean no mesh: the first mesh gets 1 and
        // sits at meshes[0].
        return static_cast<MeshId>(meshes.size());
    }

    const GpuMesh& mesh(MeshId id) const {
        if (id == 0 || id > meshes.size()) {
            throw std::out_of_range("renderer: unknown mesh " + std::to_string(id));
        }
        return meshes[id - 1];
    }

    // Turns an id into its GL name. 0 stands for plain white, so an untextured quad shows just its
    // tint; ids never given out and ids already destroyed throw.
    GLuint texture(TextureId id) const {
        if (id == 0) {
            return white_texture;
        }
        if (id > textures.size() || textures[id - 1] == 0) {
            throw std::out_of_range("renderer: unknown texture " + std::to_string(id));
        }
        return textures[id - 1];
    }

    // Binds the material's variant, with this frame's shared uniforms, and sets its own.
    void set_material(const Material& m, bool single_axis, bool world_space) {
        SceneProgram& p = scene_program(variant_of(m, single_axis, world_space));
        if (&p != current_scene) {
            gl.UseProgram(p.program);
            current_scene = &p;
        }
        // The camera, sun and fog are the same for the whole frame, so each program takes them
        // once, on its first use after scene_uniforms raised the serial.
        if (p.frame != frame_serial) {
            p.frame = frame_serial;
            frame_uniforms(p);
        }
        gl.Uniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
        const int pattern = pattern_of(m);
        const shaders::PatternBake bake = shaders::pattern_bake(pattern);
        // A scale of zero or less is read as 1, which also keeps the divisions below finite. With
        // a scale of 2 and a tile_x of 4 the horizontal factor is 1/8, so the texture repeats
        // every 8 units.
        const float scale = m.pattern_scale > 0.0f ? m.pattern_scale : 1.0f;
        gl.Uniform2f(p.tex_scale, 1.0f / (scale * bake.tile_x), 1.0f / (scale * bake.tile_y));
        // A texel holds its factors over the pattern's range: scaled back here, once.
        const glm::vec3 tint = glm::vec3(m.color) * shaders::kPatternRange;
        gl.Uniform3f(p.pattern_tint, tint.r, tint.g, tint.b);
        const glm::vec3 joint =
            glm::vec3(bake.joint[0], bake.joint[1], bake.joint[2]) * shaders::kPatternRange;
        gl.Uniform3f(p.joint, joint.r, joint.g, joint.b);
        gl.Uniform1f(p.shine, bake.shine);
        const glm::vec3 emissive = to_linear(m.emissive);
        gl.Uniform3f(p.emissive, emissive.r, emissive.g, emissive.b);
        // The two colours are added while still encoded and converted as a sum, which differs from
        // adding their linear values.
        const glm::vec3 unlit = to_linear(glm::vec3(m.color) + m.emissive);
        gl.Uniform3f(p.unlit, unlit.r, unlit.g, unlit.b);
        if (pattern != 0) {
            gl.BindTexture(GL_TEXTURE_2D, pattern_textures[static_cast<std::size_t>(pattern)]);
        }
    }

    void count(GLsizei indices, GLsizei instances) {
        ++stats.draw_calls;
        // Widened before multiplying, so that large instance counts do not overflow. A mesh of 36
        // indices drawn 100 times counts 1200 triangles in a single draw call.
        stats.triangles += static_cast<long long>(indices / 3) * instances;
    }

    glm::mat4 view_rotation() const {
        // The conjugate of a unit quaternion is its inverse, which turns world directions into the
        // camera's. Normalizing first is what makes that hold for a rotation that has drifted from
        // unit length.
        return glm::mat4_cast(glm::conjugate(glm::normalize(frame.camera.rotation)));
    }

    glm::mat4 projection() const {
        // A height of 0 is taken as 1 so that the aspect ratio stays finite. The projection is
        // left-handed and maps depth to GL's range of -1 to 1.
        const float aspect = static_cast<float>(frame.viewport_width) /
                             static_cast<float>(std::max(frame.viewport_height, 1));
        return glm::perspectiveLH_NO(glm::radians(frame.camera.fov_y_degrees), aspect,
                                     frame.camera.near_plane, frame.camera.far_plane);
    }

    glm::vec3 to_sun() const {
        const glm::vec3 d = frame.sun.direction;
        // The frame gives the direction light travels in, the shaders want the way back to the
        // sun. A zero direction cannot be normalized and puts the sun straight overhead.
        return glm::length(d) > 0.0f ? -glm::normalize(d) : glm::vec3(0.0f, 1.0f, 0.0f);
    }

    void draw_sky() {
        const SkyDesc& sky = frame.sky;
        float blend = sky.blend;
        // The pure kinds force the blend to an end of its range, so that only one of the two skies
        // is compiled and drawn.
        if (sky.kind == SkyDesc::Kind::Day) {
            blend = 0.0f;
        } else if (sky.kind == SkyDesc::Kind::Night) {
            blend = 1.0f;
        }
        // The camera's position is left out on purpose: the inverse then yields pure directions,
        // and the sky does not shift as the camera moves.
        const glm::mat4 inv = glm::inverse(projection() * view_rotation());
        const glm::vec3 sun = to_sun();
        // Without the sun's intensity, unlike the light that frame_uniforms hands to surfaces.
        const glm::vec3 sun_color = frame.sun.color;
        // A blend of 0 gives index 1, a blend of 1 gives 2 and a blend of 0.3 gives 3; a veil
        // above 0 adds 4 to each.
        const SkyProgram& ku = sky_program((blend < 1.0f ? 1U : 0U) | (blend > 0.0f ? 2U : 0U) |
                                           (frame.sky_veil > 0.0f ? 4U : 0U));
        gl.UseProgram(ku.program);
        // See-through geometry follows the sky and must bind its scene program again.
        current_scene = nullptr;
        gl.UniformMatrix4fv(ku.inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv));
        auto set = [&](GLint loc, const glm::vec3& v) { gl.Uniform3f(loc, v.x, v.y, v.z); };
        set(ku.day_zenith, sky.day.zenith);
        set(ku.day_horizon, sky.day.horizon);
        set(ku.day_ground, sky.day.ground);
        set(ku.night_zenith, sky.night.zenith);
        set(ku.night_horizon, sky.night.horizon);
        set(ku.night_ground, sky.night.ground);
        set(ku.to_sun, sun);
        set(ku.sun_color, sun_color);
        gl.Uniform1f(ku.blend, blend);
        gl.Uniform1f(ku.veil, frame.sky_veil);
        set(ku.veil_color, frame.fog.color);
        gl.BindVertexArray(sky_vao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        count(3, 1);
    }

    // Has to run before cull_statics and any set_material of the frame: the first reads view_proj,
    // and the second depends on the new serial to know that the programs' shared uniforms are out
    // of date. Forgetting current_scene also covers the overlay program left bound by the previous
    // frame.
    void scene_uniforms() {
        const glm::mat4 view =
            view_rotation() * glm::translate(glm::mat4(1.0f), -frame.camera.position);
        view_proj = projection() * view;
        ++frame_serial;
        current_scene = nullptr;
    }

    void frame_uniforms(const SceneProgram& p) {
        const glm::vec3 sun = to_sun();
        const glm::vec3 sun_color = frame.sun.color * frame.sun.intensity;
        const Fog& fog = frame.fog;
        const glm::vec3 sky_light = to_linear(frame.ambient);
        gl.UniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
        gl.Uniform3f(p.to_sun, sun.x, sun.y, sun.z);
        gl.Uniform3f(p.sun_color, sun_color.r, sun_color.g, sun_color.b);
        gl.Uniform3f(p.sky_light, sky_light.r, sky_light.g, sky_light.b);
        gl.Uniform3f(p.camera, frame.camera.position.x, frame.camera.position.y,
                     frame.camera.position.z);
        gl.Uniform3f(p.fog_color, fog.color.r, fog.color.g, fog.color.b);
        // No fog before its start, all of it from its end: distance * scale + offset.
        const float fog_scale = 1.0f / std::max(fog.end - fog.start, 1e-3f);
        // With fog from 20 to 120 the scale is 0.01 and the offset -0.2, so a distance of 20 gives
        // 0, 70 gives 0.5 and 120 gives 1. The lower limit above keeps an equal start and end from
        // dividing by zero.
        gl.Uniform2f(p.fog, fog_scale, -fog.start * fog_scale);
    }

    // The static batches inside the view, nearest first, so that the depth test spares the
    // pixels of the farther ones that nearer walls hide.
    void cull_statics() {
        std::array<glm::vec4, 6> planes;
        for (int i = 0; i < 3; ++i) {
            // glm stores matrices by column, so a row is gathered across the four columns. A point
            // is in view when each of its clip coordinates lies between -w and w, which gives two
            // planes per axis, w + row and w - row, both zero or more inside.
            const glm::vec4 row(view_proj[0][i], view_proj[1][i], view_proj[2][i], view_proj[3][i]);
            const glm::vec4 w(view_proj[0][3], view_proj[1][3], view_proj[2][3], view_proj[3][3]);
            planes[2 * static_cast<std::size_t>(i)] = w + row;
            planes[2 * static_cast<std::size_t>(i) + 1] = w - row;
        }
        visible.clear();
        const glm::vec3 eye = frame.camera.position;
        for (const StaticBatch& b : statics) {
            if (b.index_count == 0) {
                continue;
            }
            const bool outside = std::any_of(planes.begin(), planes.end(), [&](const glm::vec4& p) {
                // Picks the corner of the box farthest along the plane's normal; if even that is
                // behind the plane, the whole box is. For the normal (1, 0, 0) with offset -5, a
                // box from x = 1 to x = 4 is tested at 4, gives -1 and is dropped. A box near a
                // corner of the view may pass although it is out of sight, which costs a draw but
                // never loses visible geometry.
                const glm::vec3 corner = glm::mix(b.low, b.high, glm::step(0.0f, glm::vec3(p)));
                return glm::dot(glm::vec3(p), corner) + p.w < 0.0f;
            });
            if (!outside) {
                // The distance is to the nearest point of the box, and it is 0 when the eye is
                // inside it.
                const glm::vec3 nearest = glm::clamp(eye, b.low, b.high);
                visible.emplace_back(glm::distance(eye, nearest), &b);
            }
        }
        // A stable sort keeps batches at equal distance, such as several around the eye, in the
        // same order each frame.
        std::stable_sort(visible.begin(), visible.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    void draw_statics(bool transparent_pass) {
        // draw_dynamic may have left the winding reversed after a mirrored group. Statics need one
        // setting only, since add_static has already rewound mirrored triangles.
        gl.FrontFace(GL_CW);
        // See-through batches go farthest first, so that nearer ones blend over them.
        for (std::size_t i = 0; i < visible.size(); ++i) {
            const StaticBatch& b = *visible[transparent_pass ? visible.size() - 1 - i : i].second;
            if (transparent(b.material) != transparent_pass) {
                continue;
            }
            set_material(b.material, b.single_axis, true);
            gl.BindVertexArray(b.vao);
            gl.DrawElements(GL_TRIANGLES, b.index_count, GL_UNSIGNED_INT, nullptr);
            count(b.index_count, 1);
        }
    }

    // Renders a pattern once into a mipmapped tiling texture (see shaders::PatternBake). The
    // larger levels are rendered at their own size rather than averaged down, so that detail
    // finer than a texel fades there as the pattern fades it by its own footprint (blending
    // two levels keeps that fade smooth); levels too coarse to show bricks or planks are
    // averages, so that a distant field of them keeps its mean colour, not one brick's.
    void bake_pattern(int pattern) {
        const shaders::PatternBake b = shaders::pattern_bake(pattern);
        const std::string fragment = shaders::bake_fragment(pattern);
        const GLuint program = link(shaders::kBakeVertex, fragment.c_str(), "pattern");
        GLuint tex = 0;
        gl.GenTextures(1, &tex);
        gl.BindTexture(GL_TEXTURE_2D, tex);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Storage is made for every level down to a single texel, because a mipmapped texture with
        // levels missing is incomplete to GL. The levels hold nothing yet.
        for (int level = 0, size = b.size; size > 0; ++level, size /= 2) {
            gl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          nullptr);
        }
        GLuint fbo = 0;
        gl.GenFramebuffers(1, &fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(program);
        gl.BindVertexArray(sky_vao);
        const GLint size_at = gl.GetUniformLocation(program, "u_size");
        bool complete = true;
        int last = 0;
        // A size of 256 is rendered at 256, 128 and 64, which leaves last at 2. The pattern's size
        // must be at least kSmallestBakedLevel for its first level to be rendered at all.
        for (int level = 0, size = b.size; size >= kSmallestBakedLevel && complete;
             ++level, size /= 2) {
            last = level;
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex,
                                    level);
            complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            if (complete) {
                gl.Viewport(0, 0, size, size);
                gl.Uniform2f(size_at, static_cast<float>(size), static_cast<float>(size));
                gl.DrawArrays(GL_TRIANGLES, 0, 3);
            }
        }
        // Back to the window before anything else draws. The viewport, depth, blend and culling
        // settings changed here are not restored, as end_frame and the drawing passes set their
        // own.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.DeleteFramebuffers(1, &fbo);
        gl.DeleteProgram(program);
        current_scene = nullptr;
        if (!complete) {
            gl.DeleteTextures(1, &tex);
            throw std::runtime_error("renderer: cannot render into a pattern texture");
        }
        // Mipmaps are generated from the base level downward, so raising it to the last rendered
        // level fills only the coarser ones and leaves the rendered ones untouched. In the example
        // of 256, levels 3 to 8 are averaged from level 2. The base must then return to 0, or the
        // finer levels would never be sampled.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, last);
        gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        pattern_textures[static_cast<std::size_t>(pattern)] = tex;
    }

    // Bakes a material's pattern the first time it is handed over, ahead of any frame that
    // draws it (nothing reaches GL before end_frame).
    void need_pattern(const Material& m) {
        const auto i = static_cast<std::size_t>(m.pattern);
        // The bounds check ignores pattern values beyond the table instead of reading past it.
        if (!m.unlit && i != 0 && i < pattern_textures.size() && pattern_textures[i] == 0) {
            bake_pattern(static_cast<int>(i));
        }
    }

    // Puts the matrices of all groups end to end in one buffer, in group order. draw_dynamic finds
    // each group's share by adding up the same sizes, so the two must walk the groups alike.
    void upload_instances() {
        instance_data.clear();
        for (std::size_t g = 0; g < group_count; ++g) {
            instance_data.insert(instance_data.end(), groups[g].models.begin(),
                                 groups[g].models.end());
        }
        if (instance_data.empty()) {
            return;
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        gl.BufferData(GL_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(instance_data.size() * sizeof(glm::mat4)),
                      instance_data.data(), GL_STREAM_DRAW);
    }

    void draw_dynamic(bool transparent_pass) {
        std::size_t first = 0;
        for (std::size_t g = 0; g < group_count; ++g) {
            const DrawGroup& group = groups[g];
            const std::size_t at = first;
            // Advanced before the pass check, because skipped groups take up room in the buffer
            // too. Groups of 3, 2 and 4 matrices start at 0, 3 and 5 in both passes.
            first += group.models.size();
            if (transparent(group.material) != transparent_pass) {
                continue;
            }
            const GpuMesh& m = mesh(group.mesh);
            set_material(group.material, m.single_axis, false);
            gl.FrontFace(group.mirrored ? GL_CCW : GL_CW);
            gl.BindVertexArray(m.vao);
            // The pointer calls below record whichever array buffer is bound, and it must be the
            // instance buffer, not the mesh's own. With the group starting at matrix 2, its second
            // column begins at byte 2 * 64 + 16 = 144.
            gl.BindBuffer(GL_ARRAY_BUFFER, instance_vbo);
            for (GLuint i = 0; i < 4; ++i) {
                gl.VertexAttribPointer(
                    kModelAttrib + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                    reinterpret_cast<const void*>(at * sizeof(glm::mat4) + i * sizeof(glm::vec4)));
            }
            const auto instances = static_cast<GLsizei>(group.models.size());
            gl.DrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                                     instances);
            count(m.index_count, instances);
        }
    }

    // Solid geometry, the sky where none is, then see-through geometry.
    void draw_world() {
        gl.Disable(GL_BLEND);
        gl.Enable(GL_DEPTH_TEST);
        // The sky lies at the same depth the buffer is cleared to, so a strict less-than would
        // reject it everywhere.
        gl.DepthFunc(GL_LEQUAL);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        scene_uniforms();
        cull_statics();
        upload_instances();
        draw_statics(false);
        draw_dynamic(false);
        // At the far plane behind the solid world: the depth test leaves it only the bare pixels.
        gl.Disable(GL_CULL_FACE);
        gl.DepthMask(GL_FALSE);
        draw_sky();
        gl.Enable(GL_CULL_FACE);
        // See-through surfaces after the solid ones, blended, without hiding each other.
        gl.Enable(GL_BLEND);
        // Alpha has its own factors so that blending does not thin out the target's alpha:
        // half-transparent over opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would
        // give 0.75.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        draw_statics(true);
        draw_dynamic(true);
        // Clearing the depth buffer obeys this mask, so it must not stay off.
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
    }

    void draw_overlay() {
        if (overlay.empty()) {
            return;
        }
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.UseProgram(overlay_program);
        gl.Uniform2f(ou.screen, static_cast<float>(frame.viewport_width),
                     static_cast<float>(frame.viewport_height));
        gl.Uniform1i(ou.texture, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindVertexArray(overlay_vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, overlay_vbo);
        gl.BufferData(GL_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(overlay.size() * sizeof(OverlayVertex)),
                      overlay.data(), GL_STREAM_DRAW);
        // All quads are already in the one buffer; a run only selects its texture and its range of
        // vertices.
        for (const OverlayRun& run : runs) {
            gl.BindTexture(GL_TEXTURE_2D, run.texture);
            gl.DrawArrays(GL_TRIANGLES, run.first, run.count);
            count(run.count, 1);
        }
        gl.Disable(GL_BLEND);
    }
};

// Needs a current GL context, since the function pointers are loaded first and everything after
// depends on them.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.gl.load();
    r.init_programs();
    r.gl.GenVertexArrays(1, &r.sky_vao);
    r.gl.GenBuffers(1, &r.instance_vbo);

    r.gl.GenVertexArrays(1, &r.overlay_vao);
    r.gl.GenBuffers(1, &r.overlay_vbo);
    r.gl.BindVertexArray(r.overlay_vao);
    r.gl.BindBuffer(GL_ARRAY_BUFFER, r.overlay_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    const std::pair<GLint, std::size_t> fields[] = {{2, offsetof(OverlayVertex, pos)},
                                                    {2, offsetof(OverlayVertex, uv)},
                                                    {4, offsetof(OverlayVertex, color)},
                                                    {4, offsetof(OverlayVertex, shape)},
                                                    {1, offsetof(OverlayVertex, radius)}};
    for (GLuint i = 0; i < 5; ++i) {
        r.gl.EnableVertexAttribArray(i);
        // The pointer remembers overlay_vbo by name, so draw_overlay can refill that buffer each
        // frame without describing the layout again.
        r.gl.VertexAttribPointer(i, fields[i].first, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(fields[i].second));
    }
    r.gl.BindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Made through create_texture, so it also sits in textures and is deleted with the rest of
    // them by the destructor.
    r.white_texture = r.texture(create_texture(1, 1, white));

    // The order is fixed by the accessors below, which read these slots by number. These meshes
    // take ids 1 to 6, so the first from create_mesh is 7.
    r.builtin[0] = r.add_mesh(make_box());
    r.builtin[1] = r.add_mesh(make_plane());
    r.builtin[2] = r.add_mesh(make_sphere());
    r.builtin[3] = r.add_mesh(make_cylinder());
    r.builtin[4] = r.add_mesh(make_capsule());
    r.builtin[5] = r.add_mesh(make_cone());
}

// The GL context must still be current here, as every object is deleted by name.
Renderer::~Renderer() {
    Impl& r = *impl_;
    clear_static();
    for (GpuMesh& m : r.meshes) {
        r.release(m.vao, m.vbo, m.ibo);
    }
    for (GLuint t : r.textures) {
        if (t != 0) {
            r.gl.DeleteTextures(1, &t);
        }
    }
    for (GLuint t : r.pattern_textures) {
        if (t != 0) {
            r.gl.DeleteTextures(1, &t);
        }
    }
    r.gl.DeleteVertexArrays(1, &r.sky_vao);
    r.gl.DeleteVertexArrays(1, &r.overlay_vao);
    r.gl.DeleteBuffers(1, &r.overlay_vbo);
    r.gl.DeleteBuffers(1, &r.instance_vbo);
    for (const SceneProgram& p : r.scene_programs) {
        r.gl.DeleteProgram(p.program);
    }
    for (const auto& p : r.sky_programs) {
        if (p.program != 0) {
            r.gl.DeleteProgram(p.program);
        }
    }
    r.gl.DeleteProgram(r.overlay_program);
}

MeshId Renderer::mesh_box() const {
    return impl_->builtin[0];
}
MeshId Renderer::mesh_plane() const {
    return impl_->builtin[1];
}
MeshId Renderer::mesh_sphere() const {
    return impl_->builtin[2];
}
MeshId Renderer::mesh_cylinder() const {
    return impl_->builtin[3];
}
MeshId Renderer::mesh_capsule() const {
    return impl_->builtin[4];
}
MeshId Renderer::mesh_cone() const {
    return impl_->builtin[5];
}

MeshId Renderer::create_mesh(const MeshData& data) {
    return impl_->add_mesh(data);
}

void Renderer::begin_static() {
    clear_static();
    impl_->building_static = true;
}

void Renderer::add_static(MeshId mesh, const Material& material, const glm::mat4& model) {
    Impl& r = *impl_;
    if (!r.building_static) {
        throw std::logic_error("renderer: add_static outside begin_static/end_static");
    }
    // The sign tells whether the matrix mirrors and the size whether it collapses the mesh; a NaN
    // or infinite entry is caught by the finite test. Such objects are skipped without an error.
    const float det = glm::determinant(glm::mat3(model));
    if (!std::isfinite(det) || std::abs(det) < kDegenerateDet) {
        return;
    }
    const MeshData& src = r.mesh(mesh).data;
    // Under uneven scaling the model matrix would tilt normals off their surfaces; the inverse
    // transpose keeps them perpendicular. It exists only because degenerate matrices have returned
    // already.
    const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(model));
    // Turned walls and round shapes blend their pattern's projections; the rest need one.
    const bool single_axis =
        std::all_of(src.vertices.begin(), src.vertices.end(),
                    [&](const Vertex& v) { return along_one_axis(normal_matrix * v.normal); });
    const glm::vec3 centre(model[3]);
    // Rounded down, not toward zero: x = -10 falls in chunk -1 and x = 10 in chunk 0, where
    // truncation would put both in 0 and make that chunk twice as wide. The centre is the model's
    // translation, and an object is never split, so a batch's bounds can reach past its chunk.
    const glm::ivec2 chunk(glm::floor(glm::vec2(centre.x, centre.z) / kChunkSize));
    auto batch = std::find_if(r.statics.begin(), r.statics.end(), [&](const StaticBatch& b) {
        return b.material == material && b.single_axis == single_axis && b.chunk == chunk;
    });
    if (batch == r.statics.end()) {
        r.statics.push_back({});
        batch = r.statics.end() - 1;
        batch->material = material;
        batch->single_axis = single_axis;
        batch->chunk = chunk;
    }
    // Source indices count from the mesh's own first vertex. If the batch already holds 24
    // vertices, index 0 of the new mesh becomes 24.
    const auto base = static_cast<std::uint32_t>(batch->vertices.size());
    for (const Vertex& v : src.vertices) {
        const glm::vec3 world(model * glm::vec4(v.position, 1.0f));
        batch->low = glm::min(batch->low, world);
        batch->high = glm::max(batch->high, world);
        batch->vertices.push_back({world, glm::normalize(normal_matrix * v.normal), v.uv});
    }
    // A mirroring matrix turns the triangles inside out: wind them back.
    const bool mirrored = det < 0.0f;
    // Swapping the last two corners reverses the winding: a mirrored 0, 1, 2 is stored as 0, 2, 1.
    // Leftover indices that do not make a full triangle are ignored.
    for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        batch->indices.push_back(base + src.indices[i]);
        batch->indices.push_back(base + src.indices[mirrored ? i + 2 : i + 1]);
        batch->indices.push_back(base + src.indices[mirrored ? i + 1 : i + 2]);
    }
}

void Renderer::end_static() {
    Impl& r = *impl_;
    r.building_static = false;
    for (StaticBatch& b : r.statics) {
        r.need_pattern(b.material);
        b.index_count = static_cast<GLsizei>(b.indices.size());
        r.upload(b.vao, b.vbo, b.ibo, b.vertices, b.indices, false);
        // Only the copies in main memory go; the bounds and material stay for culling and drawing.
        // A finished batch can therefore not be extended, and changing the static geometry means
        // starting over from begin_static.
        b.vertices = {};
        b.indices = {};
    }
}

void Renderer::clear_static() {
    Impl& r = *impl_;
    for (StaticBatch& b : r.statics) {
        // Batches abandoned before end_static have no GL objects yet.
        if (b.vao != 0) {
            r.release(b.vao, b.vbo, b.ibo);
        }
    }
    r.statics.clear();
    r.visible.clear();
    r.building_static = false;
}

void Renderer::begin_frame(const FrameDesc& frame) {
    Impl& r = *impl_;
    r.frame = frame;
    r.in_frame = true;
    for (std::size_t g = 0; g < r.group_count; ++g) {
        // Must happen while group_count still holds the last frame's number; draw appends to these
        // lists without clearing them.
        r.groups[g].models.clear();
    }
    r.group_count = 0;
    r.overlay.clear();
    r.runs.clear();
    r.world_covered = false;
}

void Renderer::draw(MeshId mesh, const Material& material, const glm::mat4& model) {
    Impl& r = *impl_;
    // Called just for its check, so that an unknown id throws here, at the caller's mistake, and
    // not later inside end_frame.
    r.mesh(mesh);
    const float det = glm::determinant(glm::mat3(model));
    if (!std::isfinite(det) || std::abs(det) < kDegenerateDet) {
        return;
    }
    const bool mirrored = det < 0.0f;
    DrawGroup* group = nullptr;
    // Draws sharing a mesh, a material and a winding join one instanced call. 100 equal crates
    // cost one call, while a crate of a slightly different colour starts a group of its own.
    for (std::size_t g = 0; g < r.group_count; ++g) {
        DrawGroup& candidate = r.groups[g];
        if (candidate.mesh == mesh && candidate.mirrored == mirrored &&
            candidate.material == material) {
            group = &candidate;
            break;
        }
    }
    if (group == nullptr) {
        if (r.group_count == r.groups.size()) {
            r.groups.emplace_back();
        }
        // Comes before the slot is taken: if baking throws, group_count has not moved and no
        // half-filled group is left in the frame.
        r.need_pattern(material);
        group = &r.groups[r.group_count++];
        group->material = material;
        group->mesh = mesh;
        group->mirrored = mirrored;
    }
    group->models.push_back(model);
}

void Renderer::draw_quad(const QuadRect& rect, TextureId texture, const glm::vec4& tint,
                         const QuadRect& uv, float corner_radius, bool solid_texels) {
    Impl& r = *impl_;
    // Looked up before the tint test, so that a bad id throws even for an invisible quad. Pixels
    // changed by update_texture before end_frame show in quads queued earlier, since nothing is
    // drawn until then.
    const GLuint tex = r.texture(texture);
    if (tint.a <= 0.0f) {
        return; // blends to nothing: an invisible touch area costs no pixels
    }
    const glm::vec2 half(rect.w * 0.5f, rect.h * 0.5f);
    // Corners cannot be rounder than half the shorter side: a radius of 50 on a 60 by 20 quad
    // becomes 10.
    const float radius = std::clamp(corner_radius, 0.0f, std::min(half.x, half.y));
    // solid_texels is the caller's word that the texture has no see-through pixels; nothing here
    // checks it. Rounded corners rule a quad out, since what lies behind shows past them.
    const bool opaque = (texture == 0 || solid_texels) && tint.a >= 1.0f && radius == 0.0f;
    // Compares with the viewport given to begin_frame, so that call must come first. For a
    // viewport of 800 by 600, a quad at (0, 0) of that size or larger drops all earlier quads and
    // spares end_frame the world.
    if (opaque && rect.x <= 0.0f && rect.y <= 0.0f &&
        rect.x + rect.w >= static_cast<float>(r.frame.viewport_width) &&
        rect.y + rect.h >= static_cast<float>(r.frame.viewport_height)) {
        // Nothing drawn so far shows through it.
        r.overlay.clear();
        r.runs.clear();
        r.world_covered = true;
    }
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // Taken after the possible clearing above, so a covering quad starts its run at 0.
    const auto first = static_cast<GLsizei>(r.overlay.size());
    for (const glm::vec2& c : corners) {
        // Runs from minus half to plus half the size: on a 60 by 20 quad the first corner gets
        // (-30, -10).
        const glm::vec2 local = (c - 0.5f) * 2.0f * half;
        r.overlay.push_back({{rect.x + c.x * rect.w, rect.y + c.y * rect.h},
                             {uv.x + c.x * uv.w, uv.y + c.y * uv.h},
                             tint,
                             {local.x, local.y, half.x, half.y},
                             radius});
    }
    // Only the latest run may grow, which keeps the painting order. Quads with textures A, A, B, A
    // make three runs of 12, 6 and 6 vertices.
    if (!r.runs.empty() && r.runs.back().texture == tex) {
        r.runs.back().count += 6;
    } else {
        r.runs.push_back({tex, first, 6});
    }
}

void Renderer::end_frame() {
    Impl& r = *impl_;
    if (!r.in_frame) {
        throw std::logic_error("renderer: end_frame without begin_frame");
    }
    // Cleared before drawing starts, so even a frame that throws part way needs a new begin_frame.
    r.in_frame = false;
    // The counts describe the last frame that was ended, and stats returns them until the next
    // end_frame.
    r.stats = {};
    Gl& gl = r.gl;
    const bool world = r.frame.draw_world && !r.world_covered;
    gl.Viewport(0, 0, r.frame.viewport_width, r.frame.viewport_height);
    // The clear below affects depth only while depth writes are on.
    gl.DepthMask(GL_TRUE);
    const glm::vec3 clear = r.frame.clear_color;
    gl.ClearColor(clear.r, clear.g, clear.b, 1.0f);
    // With a world, every pixel gets either geometry or sky: clearing its colour is wasted.
    gl.Clear(world ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (world) {
        r.draw_world();
    }
    r.draw_overlay();
    gl.BindVertexArray(0);
}

const FrameStats& Renderer::stats() const {
    return impl_->stats;
}

void Renderer::finish() {
    // Blocks until GL has carried out every command issued so far.
    impl_->gl.Finish();
}

TextureId Renderer::create_texture(int w, int h, const std::uint8_t* rgba, Filter filter) {
    Impl& r = *impl_;
    GLuint tex = 0;
    r.gl.GenTextures(1, &tex);
    r.gl.BindTexture(GL_TEXTURE_2D, tex);
    const GLint f = filter == Filter::Exact ? GL_NEAREST : GL_LINEAR;
    // GL's default filter for shrinking expects mipmaps, and this texture has only one level, so
    // leaving it unset would make the texture incomplete.
    r.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    r.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    r.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    r.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    r.gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    r.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    r.textures.push_back(tex);
    return static_cast<TextureId>(r.textures.size());
}

void Renderer::update_texture(TextureId texture, int w, int h, const std::uint8_t* rgba) {
    Impl& r = *impl_;
    r.gl.BindTexture(GL_TEXTURE_2D, r.texture(texture));
    r.gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the storage as well as the pixels, so the size may differ from before while the id
    // stays the same.
    r.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Renderer::update_texture_region(TextureId texture, int x, int y, int w, int h,
                                     const std::uint8_t* rgba) {
    Impl& r = *impl_;
    r.gl.BindTexture(GL_TEXTURE_2D, r.texture(texture));
    r.gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Writes into the existing storage, so the rectangle must lie within the texture's present
    // size.
    r.gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Renderer::destroy_texture(TextureId texture) {
    Impl& r = *impl_;
    GLuint tex = r.texture(texture);
    // Id 0 is the shared white texture and is left alone. For the others the emptied slot makes
    // any later use of the id throw, and stops the destructor from deleting the name twice.
    if (texture != 0) {
        r.gl.DeleteTextures(1, &tex);
        r.textures[texture - 1] = 0;
    }
}

std::vector<std::uint8_t> Renderer::read_pixels(int& w, int& h) const {
    Impl& r = *impl_;
    GLint viewport[4] = {};
    // The size comes from GL's current viewport, which end_frame sets to the frame's. Baking a new
    // pattern changes it, so read the pixels before handing over more materials.
    r.gl.GetIntegerv(GL_VIEWPORT, viewport);
    w = viewport[2];
    h = viewport[3];
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(h));
    r.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    r.gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL's rows run bottom-up.
    std::vector<std::uint8_t> pixels(flipped.size());
    // Row y goes to h - 1 - y: with three rows, GL's row 0 at the bottom lands in row 2 of the
    // result and the middle one stays put.
    for (int y = 0; y < h; ++y) {
        std::copy_n(
            flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
            pixels.begin() +
                static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)));
    }
    return pixels;
}

} // namespace nm
