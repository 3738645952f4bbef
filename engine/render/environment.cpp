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
    if (env.contains("fog")) {
        const json& fog = env["fog"];
        if (fog.is_boolean()) {
            fog_.enabled = fog.get<bool>();
        } else if (fog.is_object()) {
            if (fog.contains("color")) {
                if (auto c = read_color(fog["color"], "fog.color")) {
                    fog_.color = *c;
                    fog_color_set_ = true;
                }
            }
            if (fog.contains("start")) {
                fog_.start = read_number(fog["start"], "fog.start").value_or(fog_.start);
            }
            if (fog.contains("end")) {
                fog_.end = read_number(fog["end"], "fog.end").value_or(fog_.end);
            }
        } else {
            complain("fog", "expected {\"color\", \"start\", \"end\"} or false");
        }
    }
    if (env.contains("ambient")) {
        ambient_ = read_color(env["ambient"], "ambient");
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

void Environment::apply(const std::string& sky_name, FrameDesc& frame) {
    frame.sky = sky(sky_name);
    const float night = night_share(frame.sky);
    frame.clear_color = glm::mix(frame.sky.day.horizon, frame.sky.night.horizon, night);
    frame.fog = fog_;
    if (!fog_color_set_) {
        frame.fog.color = frame.clear_color;
    }
    frame.ambient = ambient_.value_or(
        glm::mix(sky_light(frame.sky.day), sky_light(frame.sky.night) + kStarlight, night));
    frame.sun.color = glm::mix(frame.sun.color, kMoonColor, night);
    frame.sun.intensity *= glm::mix(1.0f, kMoonStrength, night);
}

} // namespace nm
