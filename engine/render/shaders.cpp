#include "engine/render/shaders.h"

#include <string>

namespace nm::shaders {

// Lit geometry. Static batches arrive in world space (WORLD_SPACE: no model matrix to apply),
// dynamic draws carry their matrix per instance. v_pat is the surface position in metres in the
// object's own frame, so patterns keep their size however a box is stretched and neighbouring
// static walls line up. A face along one axis gets its pattern coordinates here, once per
// vertex; the light of a flat face is the same all over it, so sun and ambient are lit per
// vertex too. v_eye runs from the camera to the surface, for the fog and the highlights.
const char* const kSceneVertexBody = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
#if WORLD_SPACE == 0
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
#endif
uniform mat4 u_view_proj;
uniform vec2 u_tex_scale; // pattern texture repeats per metre
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_sky_light; // the ambient, in linear light
uniform vec3 u_camera;
out vec3 v_eye;
out vec3 v_normal;
out vec3 v_pat;
out vec3 v_pat_normal;
out vec2 v_tex;
out vec3 v_light;
void main() {
#if WORLD_SPACE
    vec3 world = a_pos;
    v_normal = a_normal;
    v_pat = a_pos;
#else
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vec3 world = (model * vec4(a_pos, 1.0)).xyz;
    v_normal = mat3(model) * (a_normal / scale2);
    v_pat = a_pos * sqrt(scale2);
#endif
    v_eye = world - u_camera;
    v_pat_normal = a_normal;
    vec3 a = abs(a_normal);
    v_tex = (a.x > a.y && a.x > a.z ? v_pat.zy : (a.y > a.z ? v_pat.xz : v_pat.xy)) * u_tex_scale;
    vec3 n = normalize(v_normal);
    v_light = mix(u_sky_light * 0.45, u_sky_light, n.y * 0.5 + 0.5) +
              u_sun_color * max(dot(n, u_to_sun), 0.0);
#if VERTEX_LIGHT
    v_light = pow(v_light, vec3(1.0 / 2.2));
#endif
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// TEXTURED (has a pattern), JOINTED (its joints have a fixed colour, as brick mortar),
// SINGLE_AXIS (one projection of it), FOG, UNLIT and VERTEX_LIGHT are defined ahead of this text.
// VERTEX_LIGHT is a dull surface without emission: its colour is albedo times the encoded vertex
// light, which on a flat face equals the linear-light result once encoded, and its fog is mixed in
// the encoded colours. Colours arriving in linear light (u_emissive, u_unlit) were converted once
// on the CPU, and so were the pattern's range (in u_pattern_tint and u_joint) and the fog's line
// (u_fog: distance scale, offset).
const char* const kSceneFragmentBody = R"(
precision highp float;
in vec3 v_eye;
in vec3 v_normal;
in vec3 v_pat;
in vec3 v_pat_normal;
in vec2 v_tex;
in vec3 v_light;
uniform vec4 u_color;
uniform vec3 u_pattern_tint; // u_color.rgb times the pattern's range
uniform vec2 u_tex_scale;
uniform sampler2D u_pattern;
uniform vec3 u_joint;
uniform float u_shine;
uniform vec3 u_emissive; // linear
uniform vec3 u_unlit;    // linear: colour and emission of an unlit surface
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_fog_color;
uniform vec2 u_fog; // none at the start, all at the end: distance * x + y
out vec4 o_color;

vec3 to_linear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

#if TEXTURED && UNLIT == 0
vec3 albedo_at(vec2 t) {
    vec4 s = texture(u_pattern, t);
#if JOINTED
    return u_pattern_tint * s.rgb + s.a * u_joint;
#else
    return u_pattern_tint * s.rgb;
#endif
}
// Projects the pattern along the object's axes, blending where the surface turns.
vec3 surface() {
#if SINGLE_AXIS
    return albedo_at(v_tex);
#else
    vec3 w = pow(abs(normalize(v_pat_normal)), vec3(8.0));
    w /= w.x + w.y + w.z;
    return w.x * albedo_at(v_pat.zy * u_tex_scale) + w.y * albedo_at(v_pat.xz * u_tex_scale) +
           w.z * albedo_at(v_pat.xy * u_tex_scale);
#endif
}
#endif

float fog_amount() {
    return clamp(length(v_eye) * u_fog.x + u_fog.y, 0.0, 1.0);
}

void main() {
#if UNLIT
    vec3 color = u_unlit;
#else
#if TEXTURED
    vec3 albedo = surface();
#else
    vec3 albedo = u_color.rgb;
#endif
#if VERTEX_LIGHT
    vec3 color = albedo * v_light;
#if FOG
    color = mix(color, u_fog_color, fog_amount());
#endif
    o_color = vec4(color, u_color.a);
    return;
#else
    vec3 n = normalize(v_normal);
    vec3 to_eye = -v_eye;
    vec3 v = to_eye * inversesqrt(max(dot(to_eye, to_eye), 1e-8));
    float ndl = max(dot(n, u_to_sun), 0.0);
    vec3 h = normalize(u_to_sun + v);
    float shine = pow(max(dot(n, h), 0.0), mix(16.0, 64.0, u_shine)) * u_shine;
    vec3 color = to_linear(albedo) * v_light + u_sun_color * shine * ndl + u_emissive;
#endif
#endif
#if FOG
    color = mix(color, to_linear(u_fog_color), fog_amount());
#endif
    o_color = vec4(pow(color, vec3(1.0 / 2.2)), u_color.a);
}
)";

// One full-screen triangle over the texture being baked.
const char* const kBakeVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The patterns, evaluated once per texel at load. TILE (metres across and up) and PATTERN are
// defined ahead of this text. Every lattice repeats a whole number of times per tile (its
// cells are wrapped), so the texture tiles without seams; frequencies are counted per tile.
const char* const kBakeFragmentBody = R"(
precision highp float;
uniform vec2 u_size; // texels
out vec4 o_color;

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
vec2 hash22(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.xx + p3.yz) * p3.zy);
}
// A count of cells per tile, exact despite rounding in the division.
vec2 whole(vec2 n) { return floor(n + 0.5); }
// Value noise on a lattice that repeats every `period` cells.
float noise(vec2 q, vec2 period) {
    vec2 i = floor(q);
    vec2 f = fract(q);
    vec2 u = f * f * (3.0 - 2.0 * f);
    vec2 i0 = mod(i, period);
    vec2 i1 = mod(i + 1.0, period);
    return mix(mix(hash12(i0), hash12(vec2(i1.x, i0.y)), u.x),
               mix(hash12(vec2(i0.x, i1.y)), hash12(i1), u.x), u.y);
}
// `cycles` lattice cells per tile at the first octave.
float fbm(vec2 p, vec2 cycles) {
    vec2 q = p / TILE * cycles;
    float s = 0.0;
    float a = 0.5;
    for (int i = 0; i < 4; ++i) {
        s += a * noise(q, cycles);
        q = q * 2.0 + vec2(17.1, 9.7);
        cycles *= 2.0;
        a *= 0.5;
    }
    return s;
}
float tile_noise(vec2 p, vec2 cycles) {
    return noise(p / TILE * cycles, cycles);
}
// How far one texel spans in pattern space: fine detail fades to its average beyond it.
float detail(vec2 p, float size) {
    return 1.0 - smoothstep(0.3, 1.0, length(fwidth(p)) / size);
}

// Each pattern turns a position in metres into a colour.
#if PATTERN == 1
vec3 pattern(vec2 p, vec3 base) {
    const vec2 kSize = vec2(0.5, 0.2);
    vec2 b = p / kSize;
    float row = floor(b.y);
    b.x += mod(row, 2.0) * 0.5;
    vec2 id = mod(floor(b), whole(TILE / kSize));
    vec2 f = fract(b);
    float edge = min(min(f.x, 1.0 - f.x) * kSize.x, min(f.y, 1.0 - f.y) * kSize.y);
    float w = max(fwidth(edge), 1e-4);
    float mortar = 1.0 - smoothstep(0.011 - w, 0.011 + w, edge);
    float h = hash12(id + 7.0);
    float grain = mix(0.5, tile_noise(p, vec2(80.0)), detail(p, 0.03));
    vec3 tint = mix(vec3(1.0), vec3(1.15, 0.9, 0.8), hash12(id + 3.0) * 0.6);
    vec3 body = base * tint * (0.72 + 0.45 * h) * (0.85 + 0.3 * grain);
    body *= 0.7 + 0.3 * smoothstep(0.01, 0.04, edge);
    vec3 joint = mix(JOINT, base, 0.15) * (0.8 + 0.3 * grain);
    float lines = detail(p, 0.02);
    return mix(body, mix(body, joint, mortar), lines);
}
#endif

#if PATTERN == 2
vec3 pattern(vec2 p, vec3 base) {
    const float kCell = 0.32;
    vec2 cells = whole(TILE / kCell);
    vec2 g = p / kCell;
    vec2 cell = floor(g);
    vec2 f = fract(g);
    float f1 = 8.0;
    float f2 = 8.0;
    vec2 id = vec2(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 o = vec2(float(x), float(y));
            vec2 c = o + 0.15 + 0.7 * hash22(mod(cell + o, cells));
            float d = length(c - f);
            if (d < f1) {
                f2 = f1;
                f1 = d;
                id = mod(cell + o, cells);
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
    float gap = f2 - f1;
    float w = max(fwidth(gap), 1e-4);
    float joint = 1.0 - smoothstep(0.05 - w, 0.05 + w, gap);
    float h = hash12(id);
    float rough = mix(0.5, fbm(p, vec2(23.0)), detail(p, 0.05));
    vec3 body = base * (0.7 + 0.45 * h) * (0.75 + 0.5 * rough);
    body *= 0.75 + 0.25 * smoothstep(0.05, 0.3, gap);
    return mix(body, base * 0.3, joint * detail(p, 0.03));
}
#endif

#if PATTERN == 3
vec3 pattern(vec2 p, vec3 base) {
    float patches = fbm(p, vec2(3.0));
    float tufts = fbm(p, vec2(25.0));
    vec2 blade_cycles = vec2(450.0, 150.0);
    float blades = mix(0.5, noise(p / TILE * blade_cycles + tile_noise(p, vec2(40.0)) * 4.0,
                                  blade_cycles), detail(p, 0.01));
    vec3 c = base * (0.55 + 0.6 * patches) * (0.8 + 0.4 * tufts) * (0.7 + 0.6 * blades);
    return mix(c, c * vec3(1.3, 1.2, 0.6), smoothstep(0.6, 0.8, patches) * 0.6);
}
#endif

#if PATTERN == 4
vec3 pattern(vec2 p, vec3 base) {
    const float kWidth = 0.18;
    const float kLength = 2.4;
    float plank = mod(floor(p.y / kWidth), whole(TILE / kWidth).y);
    float along = p.x + hash12(vec2(plank, 1.0)) * 3.0;
    float board = mod(floor(along / kLength), whole(TILE / kLength).x);
    vec2 id = vec2(plank, board);
    float fy = fract(p.y / kWidth) * kWidth;
    float fx = fract(along / kLength) * kLength;
    float edge = min(min(fy, kWidth - fy), min(fx, kLength - fx));
    float w = max(fwidth(edge), 1e-4);
    float gap = 1.0 - smoothstep(0.004 - w, 0.004 + w, edge);
    float h = hash12(id);
    vec2 u = vec2(along / TILE.x, p.y / TILE.y);
    float warp = fbm(vec2(along, p.y) + h * 10.0 * TILE / vec2(1.0, 5.0), vec2(1.0, 5.0));
    float rings = fract((fy + warp * 0.12 + 0.02 * sin(u.x * 6.2831853 + h * 6.0)) * 22.0 +
                        h * 5.0);
    float lines = mix(0.5, smoothstep(0.0, 0.2, rings) * smoothstep(1.0, 0.55, rings),
                      detail(p, 0.05));
    float fibres = mix(0.5, noise(vec2(u.x * 10.0, fy * 250.0), vec2(10.0, 1e4)),
                       detail(p, 0.006));
    vec3 c = base * (0.72 + 0.35 * h) * (0.7 + 0.35 * lines) * (0.9 + 0.2 * fibres);
    return mix(c, c * 0.35, gap * detail(p, 0.01));
}
#endif

#if PATTERN == 5
vec3 pattern(vec2 p, vec3 base) {
    float brushed = mix(0.5, tile_noise(p, vec2(12.0, 2000.0)), detail(p, 0.004));
    float streaks = tile_noise(p, vec2(3.0, 160.0));
    float blotch = fbm(p, vec2(6.0));
    return base * (0.8 + 0.15 * brushed + 0.1 * streaks) * (0.9 + 0.15 * blotch);
}
#endif

void main() {
    vec2 p = gl_FragCoord.xy / u_size * TILE;
    vec3 fixed_part = pattern(p, vec3(0.0));
    vec3 factor = pattern(p, vec3(1.0)) - fixed_part;
    float joint = JOINT.r > 0.0 ? fixed_part.r / JOINT.r : 0.0;
    o_color = vec4(factor, joint) / PATTERN_RANGE;
}
)";

// A full-screen triangle at the far plane, drawn after the solid world so that only the pixels
// nothing covers run the sky; the ray per pixel comes from the camera's turn.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 u_inv_view_proj;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far_point = u_inv_view_proj * vec4(p, 1.0, 1.0);
    v_ray = far_point.xyz / far_point.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// DAY, NIGHT and VEIL are defined ahead of this text: a pure day or night sky skips the other
// and the mix of the two, and a sky the fog does not veil skips that mix too.
const char* const kSkyFragmentBody = R"(
precision highp float;
in vec3 v_ray;
uniform vec3 u_day_zenith;
uniform vec3 u_day_horizon;
uniform vec3 u_day_ground;
uniform vec3 u_night_zenith;
uniform vec3 u_night_horizon;
uniform vec3 u_night_ground;
uniform float u_blend; // 0 day .. 1 night
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform float u_veil; // how much of the sky the fog hides, 0..1
uniform vec3 u_veil_color;
out vec4 o_color;

float hash13(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}
// How far a ray's colour is from the horizon's: y^0.55 up towards the zenith, (4|y|)^0.5 down
// towards the ground. A pixel runs both sides of a branch, so both start from one square root
// s; above, s^1.1 is a polynomial in s (within 0.0015 of it, under half a step of an 8-bit
// colour), far cheaper per pixel than pow().
float gradient_amount(float y) {
    float s = sqrt(y >= 0.0 ? y : min(-y * 4.0, 1.0));
    return y >= 0.0 ? s * (0.73078 + s * (0.70531 + s * (-0.74818 + s * 0.31353))) : s;
}
vec3 gradient(float y, float amount, vec3 zenith, vec3 horizon, vec3 ground) {
    return mix(horizon, y >= 0.0 ? zenith : ground, amount);
}
float stars(vec3 d, float cells, float threshold) {
    vec3 q = d * cells;
    vec3 id = floor(q);
    float h = hash13(id);
    if (h < threshold) return 0.0;
    // Kept inside its cell so no star is cut square by a cell border.
    vec3 centre = id + 0.35 + 0.3 * vec3(hash13(id + 1.7), hash13(id + 4.1), hash13(id + 8.3));
    float r = length(q - centre);
    float size = 0.17 + 0.15 * (h - threshold) / (1.0 - threshold);
    return smoothstep(size, size * 0.2, r) * (0.35 + 0.65 * hash13(id + 2.9));
}
void main() {
    vec3 d = normalize(v_ray);
    float c = dot(d, u_to_sun);
    // Whole powers of the sun's cosine by squaring: far cheaper per pixel than pow().
    float c1 = max(c, 0.0);
    float c2 = c1 * c1;
    float c4 = c2 * c2;
    float c8 = c4 * c4;
    float c16 = c8 * c8;
    float c32 = c16 * c16;
    float amount = gradient_amount(d.y);
    vec3 day = vec3(0.0);
    vec3 night = vec3(0.0);
#if DAY
    day = gradient(d.y, amount, u_day_zenith, u_day_horizon, u_day_ground);
    {
        float c64 = c32 * c32;
        float c128 = c64 * c64;
        float glow = c8 * 0.25 + c128 * c128 * c32 * c8 * c4 * 0.8; // c^8 and c^300
        float disc = smoothstep(0.99955, 0.9997, c);
        day += u_sun_color * glow;
        day = max(day, vec3(disc));
    }
#endif
#if NIGHT
    night = gradient(d.y, amount, u_night_zenith, u_night_horizon, u_night_ground);
    {
        float above = smoothstep(-0.02, 0.2, d.y);
        float s = stars(d, 240.0, 0.96) + stars(d, 110.0, 0.985) * 1.5;
        night += vec3(0.85, 0.9, 1.0) * s * above;
        float halo = c32 * c8 * 0.25 + c4 * c2 * 0.06; // c^40 and c^6
        float disc = smoothstep(0.99935, 0.9995, c);
        night += vec3(0.6, 0.7, 0.9) * halo;
        night = mix(night, vec3(0.92, 0.93, 0.86), disc);
    }
#endif
#if DAY && NIGHT
    vec3 sky = mix(day, night, clamp(u_blend, 0.0, 1.0));
#else
    vec3 sky = day + night;
#endif
#if VEIL
    sky = mix(sky, u_veil_color, clamp(u_veil, 0.0, 1.0));
#endif
    o_color = vec4(sky, 1.0);
}
)";

// Interface quads in window pixels; a_shape.xy is the offset from the quad's centre and
// a_shape.zw its half size, so a corner radius can cut rounded rectangles and circles.
const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in float a_radius;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out float v_radius;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_radius = a_radius;
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in float v_radius;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    if (v_radius > 0.0) {
        vec2 q = abs(v_shape.xy) - v_shape.zw + v_radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_radius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    o_color = c;
}
)";

PatternBake pattern_bake(int pattern) {
    // Tiles hold whole bricks, stones and planks; sizes keep about 200 texels a metre where
    // walls are seen close and fewer on the wide grass.
    switch (pattern) {
    case 1:
        return {2.0f, 2.0f, 512, 0.06f, {0.78f, 0.75f, 0.7f}};
    case 2:
        return {2.56f, 2.56f, 512, 0.1f, {0, 0, 0}};
    case 3:
        return {5.0f, 5.0f, 512, 0.03f, {0, 0, 0}};
    case 4:
        return {2.4f, 1.8f, 512, 0.15f, {0, 0, 0}};
    case 5:
        return {4.0f, 4.0f, 512, 0.8f, {0, 0, 0}};
    default:
        return {1.0f, 1.0f, 0, 0.05f, {0, 0, 0}};
    }
}

bool shiny(int pattern) {
    return pattern_bake(pattern).shine > 0.12f;
}

namespace {

std::string flag(const char* name, bool on) {
    return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
}

std::string number(float v) {
    return std::to_string(v);
}

// The defines both scene programs of a variant start with.
std::string scene_header(const SceneVariant& variant) {
    return std::string("#version 300 es\n") + flag("TEXTURED", variant.textured) +
           flag("JOINTED", variant.jointed) + flag("SINGLE_AXIS", variant.single_axis) +
           flag("FOG", variant.fog) + flag("UNLIT", variant.unlit) +
           flag("VERTEX_LIGHT", variant.vertex_light);
}

} // namespace

std::string sky_fragment(bool day, bool night, bool veil) {
    return std::string("#version 300 es\n") + flag("DAY", day) + flag("NIGHT", night) +
           flag("VEIL", veil) + kSkyFragmentBody;
}

std::string scene_vertex(const SceneVariant& variant) {
    return scene_header(variant) + flag("WORLD_SPACE", variant.world_space) + kSceneVertexBody;
}

std::string scene_fragment(const SceneVariant& variant) {
    return scene_header(variant) + kSceneFragmentBody;
}

std::string bake_fragment(int pattern) {
    const PatternBake b = pattern_bake(pattern);
    return std::string("#version 300 es\n#define PATTERN ") + std::to_string(pattern) +
           "\n#define PATTERN_RANGE " + number(kPatternRange) + "\n#define TILE vec2(" +
           number(b.tile_x) + ", " + number(b.tile_y) + ")\n#define JOINT vec3(" +
           number(b.joint[0]) + ", " + number(b.joint[1]) + ", " + number(b.joint[2]) + ")\n" +
           kBakeFragmentBody;
}

} // namespace nm::shaders
