#include "engine/render/environment.h"

#include "engine/core/log.h"

#include <algorithm>

namespace nm {

namespace {

using nlohmann::json;

constexpr glm::vec3 kMoonColor{0.55f, 0.62f, 0.8f};
constexpr float kMoonStrength = 0.35f;
// Night ambient never goes fully dark, so the maze stays readable by starlight.
constexpr glm::vec3 kStarlight{0.06f, 0.07f, 0.11f};

void complain(const std::string& where, const std::string& what) {
    Log::write("render: environment: " + where + ": " + what);
}

std::optional<glm::vec3> read_color(const json& j, const std::string& where) {
    if (j.is_array() && j.size() == 3 &&
        std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); })) {
        return glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    }
    complain(where, "expected [r, g, b], got " + j.dump());
    return std::nullopt;
}

std::optional<float> read_number(const json& j, const std::string& where) {
    if (j.is_number()) {
        return j.get<float>();
    }
    complain(where, "expected a number, got " + j.dump());
    return std::nullopt;
}

// Overrides the colours that `entry` gives.
void read_colors(const json& entry, const std::string& where, SkyColors& colors) {
    const std::pair<const char*, glm::vec3*> parts[] = {
        {"zenith", &colors.zenith}, {"horizon", &colors.horizon}, {"ground", &colors.ground}};
    for (const auto& [key, target] : parts) {
        if (entry.contains(key)) {
            if (auto c = read_color(entry[key], where + "." + key)) {
                *target = *c;
            }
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
    return std::clamp(sky.blend, 0.0f, 1.0f);
}

// Light from the whole sky, mostly from above.
glm::vec3 sky_light(const SkyColors& c) {
    return 0.275f * (c.zenith + c.horizon) + 0.1f * c.ground;
}

void read_fog(const json& env, const std::string& key, Fog& fog, bool& color_set) {
    if (!env.contains(key)) {
        return;
    }
    const json& entry = env[key];
    if (entry.is_boolean()) {
        fog.enabled = entry.get<bool>();
    } else if (entry.is_object()) {
        fog.enabled = true;
        if (entry.contains("color")) {
            if (auto c = read_color(entry["color"], key + ".color")) {
                fog.color = *c;
                color_set = true;
            }
        }
        if (entry.contains("start")) {
            fog.start = read_number(entry["start"], key + ".start").value_or(fog.start);
        }
        if (entry.contains("end")) {
            fog.end = read_number(entry["end"], key + ".end").value_or(fog.end);
        }
    } else {
        complain(key, "expected {\"color\", \"start\", \"end\"} or false");
    }
}

} // namespace

Environment::Environment(const json& env) {
    if (!env.is_object()) {
        complain("environment", "expected an object");
        return;
    }
    if (env.contains("skies")) {
        const json& skies = env["skies"];
        if (!skies.is_object()) {
            complain("skies", "expected an object of named skies");
        } else {
            // Blends name other skies, so those are read first.
            for (const bool blends : {false, true}) {
                for (const auto& [name, entry] : skies.items()) {
                    const std::string where = "skies." + name;
                    if (!entry.is_object()) {
                        if (!blends) {
                            complain(where, "expected an object");
                        }
                        continue;
                    }
                    const json kind_value = entry.value("kind", json("day"));
                    const std::string kind =
                        kind_value.is_string() ? kind_value.get<std::string>() : "";
                    if ((kind == "blend") != blends) {
                        continue;
                    }
                    SkyDesc sky;
                    if (kind == "night") {
                        sky.kind = SkyDesc::Kind::Night;
                        read_colors(entry, where, sky.night);
                    } else if (kind == "blend") {
                        sky.kind = SkyDesc::Kind::Blend;
                        for (const bool night : {false, true}) {
                            const char* key = night ? "night" : "day";
                            SkyColors& target = night ? sky.night : sky.day;
                            if (!entry.contains(key)) {
                                continue;
                            }
                            const json& part = entry[key];
                            const auto other = part.is_string()
                                                   ? skies_.find(part.get<std::string>())
                                                   : skies_.end();
                            if (other != skies_.end()) {
                                target = night ? other->second.night : other->second.day;
                            } else if (part.is_object()) {
                                read_colors(part, where + "." + key, target);
                            } else {
                                complain(where + "." + key,
                                         "expected the name of a day or night sky or "
                                         "{\"zenith\", \"horizon\", \"ground\"}, got " +
                                             part.dump());
                            }
                        }
                        if (entry.contains("blend")) {
                            sky.blend = read_number(entry["blend"], where + ".blend").value_or(0);
                        }
                    } else {
                        if (kind != "day") {
                            complain(where + ".kind",
                                     "expected \"day\", \"night\" or \"blend\"; drawn as day");
                        }
                        read_colors(entry, where, sky.day);
                    }
                    skies_[name] = sky;
                }
            }
        }
    }
    if (env.contains("sky")) {
        if (env["sky"].is_string()) {
            default_sky_ = env["sky"].get<std::string>();
        } else {
            complain("sky", "expected a sky name, got " + env["sky"].dump());
        }
    }
    read_fog(env, "fog", fog_, fog_color_set_);
    night_fog_ = fog_;
    night_fog_color_set_ = fog_color_set_;
    read_fog(env, "nightFog", night_fog_, night_fog_color_set_);
    if (env.contains("ambient")) {
        ambient_ = read_color(env["ambient"], "ambient");
    }
    night_ambient_ = ambient_;
    if (env.contains("nightAmbient")) {
        night_ambient_ = read_color(env["nightAmbient"], "nightAmbient");
    }
}

const SkyDesc& Environment::sky(const std::string& name) {
    static const SkyDesc kBuiltInDay;
    const std::string& wanted = name.empty() ? default_sky_ : name;
    if (auto it = skies_.find(wanted); it != skies_.end()) {
        return it->second;
    }
    // A scene without a table quietly gets the built-in day sky.
    const bool implicit = name.empty() && default_sky_ == "day";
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
    mixed.blend = 1.0f - std::clamp(day_share, 0.0f, 1.0f);
    return mixed;
}

void Environment::apply(const SkyDesc& sky, float night_fade, FrameDesc& frame) const {
    frame.sky = sky;
    frame.clear_color = glm::mix(sky.day.horizon, sky.night.horizon, night_share(sky));
    const float night = night_fade < 0.0f ? night_share(sky) : std::min(night_fade, 1.0f);
    // Night fog over a day sky hides it; a night sky keeps its stars.
    frame.sky_veil = std::max(night - night_share(sky), 0.0f);
    const glm::vec3 day_fog = fog_color_set_ ? fog_.color : sky.day.horizon;
    const glm::vec3 night_fog = night_fog_color_set_ ? night_fog_.color : sky.night.horizon;
    frame.fog.enabled = night < 0.5f ? fog_.enabled : night_fog_.enabled;
    frame.fog.color = glm::mix(day_fog, night_fog, night);
    frame.fog.start = glm::mix(fog_.start, night_fog_.start, night);
    frame.fog.end = glm::mix(fog_.end, night_fog_.end, night);
    frame.ambient = glm::mix(ambient_.value_or(sky_light(sky.day)),
                             night_ambient_.value_or(sky_light(sky.night) + kStarlight), night);
    frame.sun.color = glm::mix(frame.sun.color, kMoonColor, night);
    frame.sun.intensity *= glm::mix(1.0f, kMoonStrength, night);
}

} // namespace nm
