#pragma once
// A scene's look as its file's "environment" describes it: the table of skies, fog and ambient.
//
//   "environment": {
//     "skies": {
//       "day":   {"kind": "day",   "zenith": [r, g, b], "horizon": [r, g, b], "ground": [r, g, b]},
//       "night": {"kind": "night", "zenith": [...], "horizon": [...], "ground": [...]},
//       "dusk":  {"kind": "blend", "day": "day", "night": "night", "blend": 0.5}
//     },
//     "sky": "day",
//     "fog": {"color": [r, g, b], "start": 40, "end": 200},
//     "ambient": [r, g, b],
//     "nightFog": {"color": [r, g, b], "start": 15, "end": 90},
//     "nightAmbient": [r, g, b]
//   }
//
// "kind" is "day" (a gradient with the sun), "night" (stars and the moon) or "blend", which
// mixes a day and a night colour set by "blend" (0 day .. 1 night); each of its "day" and
// "night" is the name of another sky in the table or an inline {"zenith", "horizon", "ground"}.
// Missing colours keep the built-in ones. "sky" is drawn until a script names another (default
// "day"). "fog" is false for none; its colour defaults to the sky's horizon, its range to 40..200
// metres. "ambient" defaults to a light taken from the sky's colours. "nightFog" and
// "nightAmbient" are the same at night; each defaults to what "fog" and "ambient" give, except
// that a colour left to the sky comes from the night colours of the sky drawn (its horizon for
// fog; its light with a little starlight for ambient). Fog and ambient go from their day to
// their night values, and the sun turns into dim blue moonlight, in proportion to the night
// share: the sky's own (1 for a night sky), or the scene's night fade while a script sets one.
//
// The table is checked when the scene loads: an unknown or malformed entry, a "sky" or a blend
// part that names no sky of the table is a DataError naming the entry ("environment.fog.end").
// Only a name a script asks for at run time that is not in the table is logged, once, and
// drawn as the built-in day sky.

#include "engine/core/registry.h"
#include "engine/render/renderer.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace nm {

class Environment {
public:
    // Throws DataError for a bad entry.
    explicit Environment(const nlohmann::json& environment = nlohmann::json::object());
    // Whether a scene's "environment" has a sky of that name in its table.
    static bool names_sky(const nlohmann::json& environment, std::string_view name);

    // The sky of that name, or the default sky for "". A name not in the table is logged once
    // and gives the built-in day sky.
    const SkyDesc& sky(const std::string& name);
    // Two skies of the table as one: the day colours of `day`, the night colours of `night`,
    // drawn `day_share` day (0..1).
    SkyDesc mix(const std::string& night, const std::string& day, float day_share);
    // Sets the frame's sky, fog, ambient and clear colour (the sky's horizon), and dims its sun
    // at night; a `night_fade` of 0..1 says how far fog, ambient and sun are turned to night in
    // place of the sky's own share, a negative one follows the sky.
    void apply(const SkyDesc& sky, float night_fade, FrameDesc& frame) const;
    void apply(const std::string& sky_name, FrameDesc& frame) {
        apply(sky(sky_name), -1.0f, frame);
    }

private:
    void read_skies(const nlohmann::json& skies);
    void read_blend_part(const nlohmann::json& entry, const std::string& where, bool night,
                         SkyColors& target) const;

    std::map<std::string, SkyDesc, std::less<>> skies_;
    std::string default_sky_ = "day";
    Fog fog_;
    bool fog_color_set_ = false;
    std::optional<glm::vec3> ambient_;
    Fog night_fog_;
    bool night_fog_color_set_ = false;
    std::optional<glm::vec3> night_ambient_;
    std::set<std::string, std::less<>> reported_;
};

// A sky's name as a scene file gives it to a script, checked at load against the scene's table.
struct SkyName {
    std::string name;
    bool operator==(const SkyName&) const = default;
};

template <> struct FieldReader<SkyName> {
    static SkyName read(const nlohmann::json& j, FieldContext& ctx);
};

// Makes scene loading check each scene's environment by the rules above (exit 3 on a bad one).
void install_environment_check();

} // namespace nm
