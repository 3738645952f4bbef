/*
 * Turns a scene's environment JSON into checked tables, then uses them to fill the look of a
 * frame. The constructor does all the parsing and throws DataError at the first bad entry; sky()
 * and mix() then pick a sky, and apply() writes it with fog, ambient and sun into a FrameDesc.
 * Colours the file leaves out stay marked as unset, so that apply() can take them from whichever
 * sky is drawn. The sun must already be in the frame when apply() runs, since it is changed in
 * place.
 */
#include "engine/render/environment.h"

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nm {

namespace {

using nlohmann::json;

constexpr glm::vec3 kMoonColor{0.55f, 0.62f, 0.8f};
constexpr float kMoonStrength = 0.35f;
// Night ambient never goes fully dark, so the maze stays readable by starlight.
constexpr glm::vec3 kStarlight{0.06f, 0.07f, 0.11f};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw DataError("environment." + where + ": " + what);
}

void only_keys(const json& entry, const std::string& where,
               std::initializer_list<const char*> keys) {
    for (const auto& item : entry.items()) {
        // A named key, not a structured binding: clang 14 cannot capture those in a lambda.
        const std::string& key = item.key();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
            fail(where.empty() ? key : where + "." + key, "unknown entry");
        }
    }
}

// A number a float holds: a larger one would become an infinity in every colour it touches.
bool is_float(const json& j) {
    // The type test comes first because get<double>() throws on a value that is not a number.
    return j.is_number() && std::abs(j.get<double>()) <= double(std::numeric_limits<float>::max());
}

glm::vec3 read_color(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3 || !std::all_of(j.begin(), j.end(), is_float)) {
        fail(where, "expected [r, g, b] (numbers a float holds), got " + json_excerpt(j));
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

float read_number(const json& j, const std::string& where) {
    if (!is_float(j)) {
        fail(where, "expected a number a float holds, got " + json_excerpt(j));
    }
    return j.get<float>();
}

// Overrides the colours that `entry` gives.
void read_colors(const json& entry, const std::string& where, SkyColors& colors) {
    const std::pair<const char*, glm::vec3*> parts[] = {
        {"zenith", &colors.zenith}, {"horizon", &colors.horizon}, {"ground", &colors.ground}};
    for (const auto& [key, target] : parts) {
        if (entry.contains(key)) {
            *target = read_color(entry[key], where + "." + key);
        }
    }
}

float night_share(const SkyDesc& sky) {
    switch (sky.kind) {
    case SkyDesc::Kind::Day:
        return 0.0f;
    case SkyDesc::Kind::Night:
        return 1.0f;
    case SkyDesc::Kind::Blend:
        break;
    }
    // The file may give any number for a blend, so it is limited here: 1.5 counts as full night.
    return std::clamp(sky.blend, 0.0f, 1.0f);
}

// Light from the whole sky, mostly from above.
glm::vec3 sky_light(const SkyColors& c) {
    // The weights add up to 0.65, so a sky that is white all over gives an ambient of 0.65.
    return 0.275f * (c.zenith + c.horizon) + 0.1f * c.ground;
}

// Changes just the fields the entry gives, so the caller decides the defaults by what it passes
// in. A boolean switches the fog and leaves colour and range alone. color_set is raised when a
// colour is read and never lowered, so a flag copied from the day fog survives.
void read_fog(const json& env, const std::string& key, Fog& fog, bool& color_set) {
    if (!env.contains(key)) {
        return;
    }
    const json& entry = env[key];
    if (entry.is_boolean()) {
        fog.enabled = entry.get<bool>();
    } else if (entry.is_object()) {
        only_keys(entry, key, {"color", "start", "end"});
        if (entry.contains("color")) {
            fog.color = read_color(entry["color"], key + ".color");
            color_set = true;
        }
        if (entry.contains("start")) {
            fog.start = read_number(entry["start"], key + ".start");
        }
        if (entry.contains("end")) {
            fog.end = read_number(entry["end"], key + ".end");
        }
    } else {
        fail(key, "expected {\"color\", \"start\", \"end\"} or false, got " + json_excerpt(entry));
    }
}

} // namespace

Environment::Environment(const json& env) {
    if (!env.is_object()) {
        throw DataError("environment: expected an object");
    }
    only_keys(env, "", {"skies", "sky", "fog", "ambient", "nightFog", "nightAmbient"});
    if (env.contains("skies")) {
        read_skies(env["skies"]);
    }
    if (env.contains("sky")) {
        if (!env["sky"].is_string()) {
            fail("sky", "expected a sky name, got " + json_excerpt(env["sky"]));
        }
        default_sky_ = env["sky"].get<std::string>();
        // Has to follow read_skies(), which fills the table being searched. Naming "day" without
        // any table is accepted, because sky() then gives the built-in one.
        if (!skies_.contains(default_sky_) && !(skies_.empty() && default_sky_ == "day")) {
            fail("sky", "no sky named \"" + default_sky_ + "\" in \"skies\"");
        }
    }
    read_fog(env, "fog", fog_, fog_color_set_);
    // Night starts as a copy of the finished day fog, so nightFog overrides it field by field:
    // with a fog of 40..200, {"end": 90} gives 40..90 at night. Reading nightFog before this copy
    // would lose it.
    night_fog_ = fog_;
    night_fog_color_set_ = fog_color_set_;
    read_fog(env, "nightFog", night_fog_, night_fog_color_set_);
    if (env.contains("ambient")) {
        ambient_ = read_color(env["ambient"], "ambient");
    }
    // Copies the optional itself: if the file gives no ambient, night stays unset too and apply()
    // derives it from the night colours.
    night_ambient_ = ambient_;
    if (env.contains("nightAmbient")) {
        night_ambient_ = read_color(env["nightAmbient"], "nightAmbient");
    }
}

void Environment::read_skies(const json& skies) {
    if (!skies.is_object()) {
        fail("skies", "expected an object of named skies");
    }
    // Blends name other skies, so those are read first.
    for (const bool blends : {false, true}) {
        // The first pass stores day and night skies, the second the blends. Shape and kind are
        // checked before the skip, so a bad blend kind already fails in the first pass.
        for (const auto& [name, entry] : skies.items()) {
            const std::string where = "skies." + name;
            if (!entry.is_object()) {
                fail(where, "expected an object, got " + json_excerpt(entry));
            }
            const json kind_value = entry.value("kind", json("day"));
            // A kind that is not a string becomes "", which fails the test below with the same
            // message as an unknown word.
            const std::string kind = kind_value.is_string() ? kind_value.get<std::string>() : "";
            if (kind != "day" && kind != "night" && kind != "blend") {
                fail(where + ".kind",
                     "expected \"day\", \"night\" or \"blend\", got " + json_excerpt(kind_value));
            }
            if ((kind == "blend") != blends) {
                continue;
            }
            SkyDesc sky;
            if (kind == "night") {
                only_keys(entry, where, {"kind", "zenith", "horizon", "ground"});
                sky.kind = SkyDesc::Kind::Night;
                read_colors(entry, where, sky.night);
            } else if (kind == "blend") {
                only_keys(entry, where, {"kind", "day", "night", "blend"});
                sky.kind = SkyDesc::Kind::Blend;
                read_blend_part(entry, where, false, sky.day);
                read_blend_part(entry, where, true, sky.night);
                if (entry.contains("blend")) {
                    sky.blend = read_number(entry["blend"], where + ".blend");
                }
            } else {
                only_keys(entry, where, {"kind", "zenith", "horizon", "ground"});
                // The kind is not set on this path, so it relies on SkyDesc starting out as Day,
                // as does the built-in sky in sky().
                read_colors(entry, where, sky.day);
            }
            skies_[name] = sky;
        }
    }
}

void Environment::read_blend_part(const json& entry, const std::string& where, bool night,
                                  SkyColors& target) const {
    const char* key = night ? "night" : "day";
    // A part left out keeps the colours the target already has, which are SkyDesc's own defaults.
    if (!entry.contains(key)) {
        return;
    }
    const json& part = entry[key];
    if (part.is_object()) {
        only_keys(part, where + "." + key, {"zenith", "horizon", "ground"});
        read_colors(part, where + "." + key, target);
        return;
    }
    const auto other = part.is_string() ? skies_.find(part.get<std::string>()) : skies_.end();
    // Blends are refused by kind and not just by absence: an earlier blend of the second pass is
    // already in the table, and accepting it would make the result depend on the order of names.
    if (other == skies_.end() || other->second.kind == SkyDesc::Kind::Blend) {
        fail(where + "." + key, "expected the name of a day or night sky or "
                                "{\"zenith\", \"horizon\", \"ground\"}, got " +
                                    json_excerpt(part));
    }
    target = night ? other->second.night : other->second.day;
}

// Works on the raw JSON, so a field can be checked without building an Environment. The shape is
// tested step by step because operator[] on a const object must not be given a missing key.
bool Environment::names_sky(const json& env, std::string_view name) {
    if (!env.is_object() || !env.contains("skies") || !env["skies"].is_object()) {
        return false;
    }
    return env["skies"].contains(name);
}

// The result refers either to an entry of skies_ or to the static day sky. A reference into the
// table does not outlast this Environment being assigned over, as happens when a scene loads or
// unloads.
const SkyDesc& Environment::sky(const std::string& name) {
    static const SkyDesc kBuiltInDay;
    const std::string& wanted = name.empty() ? default_sky_ : name;
    if (auto it = skies_.find(wanted); it != skies_.end()) {
        return it->second;
    }
    // A scene without a table quietly gets the built-in day sky.
    const bool implicit = name.empty() && default_sky_ == "day";
    // insert() reports true just for a new name, which keeps a script asking every frame from
    // flooding the log.
    if (!implicit && reported_.insert(wanted).second) {
        Log::write("render: no sky named \"" + wanted + "\" in the scene; drawing the day sky");
    }
    return kBuiltInDay;
}

SkyDesc Environment::mix(const std::string& night, const std::string& day, float day_share) {
    SkyDesc mixed;
    mixed.kind = SkyDesc::Kind::Blend;
    mixed.day = sky(day).day;
    mixed.night = sky(night).night;
    // SkyDesc counts towards night and the argument towards day, so a day_share of 0.25 becomes a
    // blend of 0.75.
    mixed.blend = 1.0f - std::clamp(day_share, 0.0f, 1.0f);
    return mixed;
}

void Environment::apply(const SkyDesc& sky, float night_fade, FrameDesc& frame) const {
    frame.sky = sky;
    // Follows the sky's own share and not night_fade, since the fade does not change which sky is
    // drawn.
    frame.clear_color = glm::mix(sky.day.horizon, sky.night.horizon, night_share(sky));
    // From here on, night drives fog, ambient and sun. With a fade of 0.8, a day sky gets a veil
    // of 0.8, a half blend 0.3 and a night sky 0, as the difference is cut off below zero.
    const float night = night_fade < 0.0f ? night_share(sky) : std::min(night_fade, 1.0f);
    // Night fog over a day sky hides it; a night sky keeps its stars.
    frame.sky_veil = std::max(night - night_share(sky), 0.0f);
    const glm::vec3 day_fog = fog_color_set_ ? fog_.color : sky.day.horizon;
    const glm::vec3 night_fog = night_fog_color_set_ ? night_fog_.color : sky.night.horizon;
    // A switch cannot be mixed, so it changes over at the halfway point.
    frame.fog.enabled = night < 0.5f ? fog_.enabled : night_fog_.enabled;
    frame.fog.color = glm::mix(day_fog, night_fog, night);
    frame.fog.start = glm::mix(fog_.start, night_fog_.start, night);
    frame.fog.end = glm::mix(fog_.end, night_fog_.end, night);
    frame.ambient = glm::mix(ambient_.value_or(sky_light(sky.day)),
                             night_ambient_.value_or(sky_light(sky.night) + kStarlight), night);
    // Both lines alter the sun found in the frame, so it must be filled anew before each call: at
    // full night a second call would leave 0.35 * 0.35 of the intensity.
    frame.sun.color = glm::mix(frame.sun.color, kMoonColor, night);
    frame.sun.intensity *= glm::mix(1.0f, kMoonStrength, night);
}

void install_environment_check() {
    // The object is built for its exceptions alone and dropped at once, so the check and the real
    // load share the same rules.
    set_environment_check([](const json& env) { (void)Environment(env); });
}

SkyName FieldReader<SkyName>::read(const json& j, FieldContext& ctx) {
    SkyName sky{FieldReader<std::string>::read(j, ctx)};
    // Looks in the scene's own table only, so even "day" is refused when the scene has none.
    if (!Environment::names_sky(ctx.environment(), sky.name)) {
        ctx.fail("no sky named \"" + sky.name + "\" in the scene's environment");
    }
    return sky;
}

} // namespace nm
