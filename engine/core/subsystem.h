#pragma once
// An engine part that the frame loop drives at fixed points (input, physics, rendering, store).

namespace nm {

class Scene;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Frame step 1, before any script runs.
    virtual void begin_frame() {}
    // Frame step 3, once per fixed step after every fixed_update; contact callbacks go here.
    virtual void physics_step(float /*dt*/) {}
    // Frame step 6, after late updates.
    virtual void render() {}
    // After the frame, before the next one.
    virtual void end_frame(double /*unscaled_time*/) {}
    // The old scene's objects are gone; the new one is not yet created.
    virtual void scene_unloaded() {}
    virtual void scene_loaded(Scene& /*scene*/) {}
    virtual void application_pause(bool /*paused*/) {}
    virtual void application_quit() {}
};

} // namespace nm
