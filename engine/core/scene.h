#pragma once
// The objects of one loaded scene, in scene order, with lookups by name, tag and class.

#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

// Where a frame falls between fixed steps: `alpha` (0..1) of the way from the pose before
// fixed step `step` to the pose after it. Step numbers start at 1.
struct StepPhase {
    std::uint64_t step = 0;
    float alpha = 1.0f;
};

class Scene {
public:
    Scene(std::string name, int index);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int index() const { return index_; }

    Object& create_object(std::string name, Object* parent = nullptr);
    // A copy of `original` with copies of its components and children, as a root object.
    Object& instantiate(const Object& original, Vec3 position, Quat rotation);
    Object& instantiate(const Object& original);

    // Active objects only, first in scene order.
    Object* find(std::string_view name) const;
    Object* find_with_tag(std::string_view tag) const;
    std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    // Active or not, first in scene order (QA tools).
    Object* find_any(std::string_view name) const;

    template <class T> T* find_component() const {
        for (const auto& o : objects_) {
            if (!o->destroyed() && o->active_in_hierarchy()) {
                if (T* c = o->get_component<T>()) {
                    return c;
                }
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    const std::vector<Component*>& components() const { return components_; }

    // Scene-wide settings that engine parts read (skies, sun, fog): free-form per part.
    const nlohmann::json& environment() const { return environment_; }
    void set_environment(nlohmann::json env) { environment_ = std::move(env); }
    // The name of the sky the renderer draws, from the environment's sky table.
    const std::string& sky() const { return sky_; }
    // Naming a sky ends a mix.
    void set_sky(std::string name);

    // The fixed step running now (0 between steps), and where the frame being drawn falls; the
    // frame loop sets both, transforms read them to draw motion made in fixed steps smoothly.
    std::uint64_t running_step() const { return running_step_; }
    void set_running_step(std::uint64_t step) { running_step_ = step; }
    const StepPhase& step_phase() const { return step_phase_; }
    void set_step_phase(StepPhase phase) { step_phase_ = phase; }

    // Two skies of the table drawn mixed in place of sky(), `day_share` 0 all `night`, 1 all
    // `day`; `night` empty while there is no mix.
    struct SkyMix {
        std::string night;
        std::string day;
        float day_share = 1.0f;
    };
    const SkyMix& sky_mix() const { return sky_mix_; }
    void set_sky_mix(std::string night, std::string day, float day_share);

    // The light component that lights the scene; null for the renderer's own choice. It is
    // only compared with the scene's live components, so a destroyed one is simply not found.
    const Component* sun_source() const { return sun_source_; }
    void set_sun_source(const Component* light) { sun_source_ = light; }

    // How far fog, ambient and sun have turned to night (0..1), in place of the sky's own
    // share; negative (the default) follows the sky.
    float night_fade() const { return night_fade_; }
    void set_night_fade(float share) { night_fade_ = share; }

private:
    friend class Object;
    friend class Runtime;
    void component_added(Component& c);
    Object& copy_tree(const Object& original, Object* parent, RefRemap& remap,
                      std::vector<Component*>& copies);

    std::string name_;
    int index_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pending_start_;
    nlohmann::json environment_ = nlohmann::json::object();
    std::string sky_;
    std::uint64_t running_step_ = 0;
    StepPhase step_phase_;

    SkyMix sky_mix_;
    const Component* sun_source_ = nullptr;
    float night_fade_ = -1.0f;
};

} // namespace nm
