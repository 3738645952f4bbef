#include "engine/render/shaders.h"

#include <array>

namespace nm::shaders {

// Lit geometry. Static batches arrive in world space with an identity model matrix (the
// instance attributes are then constant), dynamic draws carry their matrix per instance.
// v_pat is the surface position in metres in the object's own frame, so patterns keep their
// size however a box is stretched and neighbouring static walls line up.
const char* const kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_pat;
out vec3 v_pat_normal;
out vec2 v_uv;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vec4 world = model * vec4(a_pos, 1.0);
    v_world = world.xyz;
    v_normal = mat3(model) * (a_normal / scale2);
    v_pat = a_pos * sqrt(scale2);
    v_pat_normal = a_normal;
    v_uv = a_uv;
    gl_Position = u_view_proj * world;
}
)";

// Compiled once per variant: PATTERN (0 none, 1 brick .. 5 metal), SINGLE_AXIS (every normal
// lies along one axis, so one projection is enough), FOG, EMISSIVE and UNLIT are defined ahead
// of this text, so that a fragment pays only for what its material uses.
// Internal linkage: only scene_fragment reads it.
const char* const kSceneFragmentBody = R"(
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_pat;
in vec3 v_pat_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform float u_pattern_scale;
uniform vec3 u_emissive;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform vec2 u_fog; // start, end
out vec4 o_color;

#if PATTERN != 0 && UNLIT == 0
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
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x),
               mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) {
    float s = 0.0;
    float a = 0.5;
    for (int i = 0; i < 4; ++i) {
        s += a * noise(p);
        p = p * 2.03 + vec2(17.1, 9.7);
        a *= 0.5;
    }
    return s;
}
// How far one pixel spans in pattern space: fine detail fades to its average beyond it.
float detail(vec2 p, float size) {
    return 1.0 - smoothstep(0.3, 1.0, length(fwidth(p)) / size);
}

// Each pattern turns a position in metres into a colour; spec is its shine (0..1).
#if PATTERN == 1
vec3 brick(vec2 p, vec3 base, out float spec) {
    const vec2 kSize = vec2(0.5, 0.2);
    vec2 b = p / kSize;
    float row = floor(b.y);
    b.x += mod(row, 2.0) * 0.5;
    vec2 id = floor(b);
    vec2 f = fract(b);
    float edge = min(min(f.x, 1.0 - f.x) * kSize.x, min(f.y, 1.0 - f.y) * kSize.y);
    float w = max(fwidth(edge), 1e-4);
    float mortar = 1.0 - smoothstep(0.011 - w, 0.011 + w, edge);
    float h = hash12(id + 7.0);
    float grain = mix(0.5, noise(p * 40.0), detail(p, 0.03));
    vec3 tint = mix(vec3(1.0), vec3(1.15, 0.9, 0.8), hash12(id + 3.0) * 0.6);
    vec3 body = base * tint * (0.72 + 0.45 * h) * (0.85 + 0.3 * grain);
    body *= 0.7 + 0.3 * smoothstep(0.01, 0.04, edge);
    vec3 joint = mix(vec3(0.78, 0.75, 0.7), base, 0.15) * (0.8 + 0.3 * grain);
    float lines = detail(p, 0.02);
    spec = 0.06;
    return mix(body, mix(body, joint, mortar), lines);
}
#endif

#if PATTERN == 2
vec3 stone(vec2 p, vec3 base, out float spec) {
    vec2 g = p / 0.32;
    vec2 cell = floor(g);
    vec2 f = fract(g);
    float f1 = 8.0;
    float f2 = 8.0;
    vec2 id = vec2(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 o = vec2(float(x), float(y));
            vec2 c = o + 0.15 + 0.7 * hash22(cell + o);
            float d = length(c - f);
            if (d < f1) {
                f2 = f1;
                f1 = d;
                id = cell + o;
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
    float gap = f2 - f1;
    float w = max(fwidth(gap), 1e-4);
    float joint = 1.0 - smoothstep(0.05 - w, 0.05 + w, gap);
    float h = hash12(id);
    float rough = mix(0.5, fbm(p * 9.0), detail(p, 0.05));
    vec3 body = base * (0.7 + 0.45 * h) * (0.75 + 0.5 * rough);
    body *= 0.75 + 0.25 * smoothstep(0.05, 0.3, gap);
    spec = 0.1;
    return mix(body, base * 0.3, joint * detail(p, 0.03));
}
#endif

#if PATTERN == 3
vec3 grass(vec2 p, vec3 base, out float spec) {
    float patches = fbm(p * 0.6);
    float tufts = fbm(p * 5.0);
    float blades = mix(0.5, noise(p * vec2(90.0, 30.0) + noise(p * 8.0) * 4.0), detail(p, 0.01));
    vec3 c = base * (0.55 + 0.6 * patches) * (0.8 + 0.4 * tufts) * (0.7 + 0.6 * blades);
    c = mix(c, c * vec3(1.3, 1.2, 0.6), smoothstep(0.6, 0.8, patches) * 0.6);
    spec = 0.03;
    return c;
}
#endif

#if PATTERN == 4
vec3 wood(vec2 p, vec3 base, out float spec) {
    const float kWidth = 0.18;
    float plank = floor(p.y / kWidth);
    float along = p.x + hash12(vec2(plank, 1.0)) * 3.0;
    float board = floor(along / 2.4);
    vec2 id = vec2(plank, board);
    float fy = fract(p.y / kWidth) * kWidth;
    float fx = fract(along / 2.4) * 2.4;
    float edge = min(min(fy, kWidth - fy), min(fx, 2.4 - fx));
    float w = max(fwidth(edge), 1e-4);
    float gap = 1.0 - smoothstep(0.004 - w, 0.004 + w, edge);
    float h = hash12(id);
    float warp = fbm(vec2(along * 0.5, p.y * 3.0) + h * 10.0);
    float rings = fract((fy + warp * 0.12 + 0.02 * sin(along * 1.3 + h * 6.0)) * 22.0 + h * 5.0);
    float lines = mix(0.5, smoothstep(0.0, 0.2, rings) * smoothstep(1.0, 0.55, rings),
                      detail(p, 0.05));
    float fibres = mix(0.5, noise(vec2(along * 4.0, fy * 250.0)), detail(p, 0.006));
    vec3 c = base * (0.72 + 0.35 * h) * (0.7 + 0.35 * lines) * (0.9 + 0.2 * fibres);
    spec = 0.15;
    return mix(c, c * 0.35, gap * detail(p, 0.01));
}
#endif

#if PATTERN == 5
vec3 metal(vec2 p, vec3 base, out float spec) {
    float brushed = mix(0.5, noise(vec2(p.x * 3.0, p.y * 500.0)), detail(p, 0.004));
    float streaks = noise(vec2(p.x * 0.7, p.y * 40.0));
    float blotch = fbm(p * 1.5);
    spec = 0.8;
    return base * (0.8 + 0.15 * brushed + 0.1 * streaks) * (0.9 + 0.15 * blotch);
}
#endif

// Projects the pattern along the object's axes, blending where the surface turns.
vec3 surface(vec3 base, out float spec) {
    vec3 pos = v_pat / u_pattern_scale;
#if SINGLE_AXIS
    vec3 a = abs(v_pat_normal);
    vec2 p = a.x > a.y && a.x > a.z ? pos.zy : (a.y > a.z ? pos.xz : pos.xy);
    return PATTERN_AT(p, base, spec);
#else
    vec3 w = pow(abs(normalize(v_pat_normal)), vec3(8.0));
    w /= w.x + w.y + w.z;
    vec3 c = vec3(0.0);
    float s = 0.0;
    float si;
    if (w.x > 0.01) { c += w.x * PATTERN_AT(pos.zy, base, si); s += w.x * si; }
    if (w.y > 0.01) { c += w.y * PATTERN_AT(pos.xz, base, si); s += w.y * si; }
    if (w.z > 0.01) { c += w.z * PATTERN_AT(pos.xy, base, si); s += w.z * si; }
    spec = s;
    return c;
#endif
}
#endif

vec3 to_linear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

void main() {
#if UNLIT
    vec3 color = to_linear(u_color.rgb + u_emissive);
#else
#if PATTERN != 0
    float spec;
    vec3 albedo = to_linear(surface(u_color.rgb, spec));
#else
    const float spec = 0.05;
    vec3 albedo = to_linear(u_color.rgb);
#endif
    vec3 n = normalize(v_normal);
    vec3 to_eye = u_camera - v_world;
    vec3 v = to_eye * inversesqrt(max(dot(to_eye, to_eye), 1e-8));
    float ndl = max(dot(n, u_to_sun), 0.0);
    vec3 h = normalize(u_to_sun + v);
    float shine = pow(max(dot(n, h), 0.0), mix(16.0, 64.0, spec)) * spec;
    vec3 sky = to_linear(u_ambient);
    vec3 ambient = mix(sky * 0.45, sky, n.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + u_sun_color * ndl) + u_sun_color * shine * ndl;
#if EMISSIVE
    color += to_linear(u_emissive);
#endif
#endif
#if FOG
    float dist = length(u_camera - v_world);
    float fog = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    color = mix(color, to_linear(u_fog_color), fog);
#endif
    o_color = vec4(pow(color, vec3(1.0 / 2.2)), u_color.a);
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

// DAY and NIGHT are defined ahead of this text: a pure day or night sky skips the other.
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
vec3 gradient(vec3 d, vec3 zenith, vec3 horizon, vec3 ground) {
    if (d.y >= 0.0) {
        return mix(horizon, zenith, pow(d.y, 0.55));
    }
    return mix(horizon, ground, pow(min(-d.y * 4.0, 1.0), 0.5));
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
    vec3 day = vec3(0.0);
    vec3 night = vec3(0.0);
#if DAY
    day = gradient(d, u_day_zenith, u_day_horizon, u_day_ground);
    {
        float glow = pow(max(c, 0.0), 8.0) * 0.25 + pow(max(c, 0.0), 300.0) * 0.8;
        float disc = smoothstep(0.99955, 0.9997, c);
        day += u_sun_color * glow;
        day = max(day, vec3(disc));
    }
#endif
#if NIGHT
    night = gradient(d, u_night_zenith, u_night_horizon, u_night_ground);
    {
        float above = smoothstep(-0.02, 0.2, d.y);
        float s = stars(d, 240.0, 0.96) + stars(d, 110.0, 0.985) * 1.5;
        night += vec3(0.85, 0.9, 1.0) * s * above;
        float halo = pow(max(c, 0.0), 40.0) * 0.25 + pow(max(c, 0.0), 6.0) * 0.06;
        float disc = smoothstep(0.99935, 0.9995, c);
        night += vec3(0.6, 0.7, 0.9) * halo;
        night = mix(night, vec3(0.92, 0.93, 0.86), disc);
    }
#endif
    vec3 sky = mix(day, night, clamp(u_blend, 0.0, 1.0));
    o_color = vec4(mix(sky, u_veil_color, clamp(u_veil, 0.0, 1.0)), 1.0);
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

std::string sky_fragment(bool day, bool night) {
    return std::string("#version 300 es\n#define DAY ") + (day ? "1" : "0") + "\n#define NIGHT " +
           (night ? "1" : "0") + "\n" + kSkyFragmentBody;
}

std::string scene_fragment(const SceneVariant& variant) {
    static constexpr std::array<const char*, 6> kPatterns{"none",  "brick", "stone",
                                                          "grass", "wood",  "metal"};
    const int pattern = variant.unlit ? 0 : variant.pattern;
    auto flag = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    return std::string("#version 300 es\n") + "#define PATTERN " + std::to_string(pattern) +
           "\n#define PATTERN_AT " + kPatterns.at(static_cast<std::size_t>(pattern)) + "\n" +
           flag("SINGLE_AXIS", variant.single_axis) + flag("FOG", variant.fog) +
           flag("EMISSIVE", variant.emissive) + flag("UNLIT", variant.unlit) + kSceneFragmentBody;
}

} // namespace nm::shaders
