#pragma once
// The frame loop and everything a running game shares: the loaded scene, time, the delayed-work
// queue, scene loads and quitting. A runtime joins the current engine context; scripts reach it
// through the static facades below (Time, SceneManager, Application) and the free functions.

#include "engine/core/engine_context.h"
#include "engine/core/scene.h"
#include "engine/core/scene_catalogue.h"
#include "engine/core/scheduler.h"
#include "engine/core/subsystem.h"

#include <memory>
#include <optional>
#include <vector>

namespace nm {

inline constexpr float kFixedStep = 0.02f;
inline constexpr double kMaxFrameTime = 0.1;
// At 100 a capped frame already runs 500 fixed steps.
inline constexpr float kMaxTimeScale = 100.0f;

class Runtime {
public:
    explicit Runtime(SceneCatalogue catalogue);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // The runtime of the current context; a clear failure naming the call without one.
    static Runtime& current(CallSite where = CallSite::here());
    // Whether the current context has a runtime.
    static bool exists(CallSite where = CallSite::here());

    void add_subsystem(Subsystem& s) { subsystems_.push_back(&s); }
    void remove_subsystem(Subsystem& s);

    // One frame of `real_dt` seconds of wall time (capped at 0.1 s).
    void frame(double real_dt);

    Scene& scene() { return *scene_; }
    const SceneCatalogue& catalogue() const { return catalogue_; }
    // Replaces the scene at the end of this frame; an asynchronous load completes at the end of
    // the next frame. An index that is not in the catalogue is content gone wrong during play:
    // it is logged and ignored (false). A bad scene file throws DataError when it loads.
    bool load_scene(int index);
    bool load_scene_async(int index);
    // Replaces the scene immediately (start-up and QA tools, between frames).
    void load_scene_now(int index);
    bool load_pending() const { return pending_load_.has_value(); }

    void destroy(Object& o);
    void destroy(Component& c);

    // Quitting: the request is honoured by the main loop, which then calls shutdown().
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // Quit callbacks run, every subsystem is told (the store flushes), "app.quit" is recorded.
    void shutdown();
    // Pausing runs the pause callbacks once, when the first reason starts and the last one ends.
    // In the background the host runs no frames at all; while a full-screen overlay (an ad)
    // holds the screen, frames still run for the subsystems (events, the overlay, drawing) but
    // no script runs and no game time passes, as when a phone's ad takes the foreground.
    enum class PauseReason : unsigned { Background = 1U, Overlay = 2U };
    void set_paused(bool paused, PauseReason why = PauseReason::Background);
    bool paused() const { return pause_reasons_ != 0; }
    bool in_background() const {
        return (pause_reasons_ & static_cast<unsigned>(PauseReason::Background)) != 0;
    }

    // Time, in seconds.
    // A fixed step is kFixedStep of scaled time whatever the scale; the scale sets how many run.
    float delta_time() const { return in_fixed_step_ ? kFixedStep : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    float time_scale() const { return time_scale_; }
    // Clamped to 0..kMaxTimeScale with a log line; NaN is refused (logged, the scale stays).
    void set_time_scale(float s);
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    std::uint64_t frame_count() const { return frame_count_; }
    bool in_fixed_step() const { return in_fixed_step_; }

    Scheduler& scheduler() { return scheduler_; }

private:
    bool request_load(int index, std::uint64_t ready_frame);
    void start_pending();
    void sweep_destroyed();
    void unload_scene();
    void destroy_now(Component& c);
    template <class Fn> void each_live(Fn&& fn);

    ContextSlot<Runtime> joined_{*this, &EngineContext::runtime};
    SceneCatalogue catalogue_;
    std::unique_ptr<Scene> scene_;
    Scheduler scheduler_;
    std::vector<Subsystem*> subsystems_;
    std::vector<Object*> destroy_objects_;
    std::vector<Component*> destroy_components_;
    struct PendingLoad {
        int index;
        std::uint64_t ready_frame;
    };
    std::optional<PendingLoad> pending_load_;
    bool quit_requested_ = false;
    bool shut_down_ = false;
    unsigned pause_reasons_ = 0;
    bool in_fixed_step_ = false;
    float time_scale_ = 1.0f;
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double accumulator_ = 0.0;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    std::uint64_t frame_count_ = 0;
    std::uint64_t fixed_steps_ = 0;
};

struct Time {
    static float delta_time() { return Runtime::current().delta_time(); }
    static float fixed_delta_time() { return kFixedStep; }
    static float unscaled_delta_time() { return Runtime::current().unscaled_delta_time(); }
    static float time_scale() { return Runtime::current().time_scale(); }
    static void set_time_scale(float s) { Runtime::current().set_time_scale(s); }
    static double time() { return Runtime::current().time(); }
    static std::uint64_t frame_count() { return Runtime::current().frame_count(); }
};

struct SceneManager {
    static bool load_scene(int index) { return Runtime::current().load_scene(index); }
    static bool load_scene_async(int index) { return Runtime::current().load_scene_async(index); }
    static int active_scene_index() { return Runtime::current().scene().index(); }
    static const std::string& active_scene_name() { return Runtime::current().scene().name(); }
};

struct Application {
    static void quit() { Runtime::current().request_quit(); }
};

// Lookups in the loaded scene, as scripts use them.
Object* find(std::string_view name);
Object* find_with_tag(std::string_view tag);
std::vector<Object*> find_all_with_tag(std::string_view tag);
Object& instantiate(const Object& original, Vec3 position, Quat rotation);
Object& instantiate(const Object& original);
// Deferred to the end of the frame.
void destroy(Object& o);
void destroy(Component& c);

} // namespace nm
