/*
 * Runs the game: it owns the current scene and drives its components, the subsystems and the
 * delayed calls through each frame. A frame lets the subsystems begin, starts new components, runs
 * the fixed steps that are due, then update, delayed work, late update and drawing. Destroying and
 * loading are only queued by the calls that ask for them; the end of an unpaused frame frees the
 * destroyed objects first and then changes the scene. Component callbacks are paired by flags, so
 * on_disable follows only an on_enable and on_destroy only an awake.
 */
#include "engine/core/runtime.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <cmath>

namespace nm {

Runtime::Runtime(SceneCatalogue catalogue) : catalogue_(std::move(catalogue)) {
    // An empty scene with index -1 stands in until the first load, so that frame() and shutdown()
    // have a scene to walk.
    scene_ = std::make_unique<Scene>("", -1);
}

Runtime::~Runtime() {
    unload_scene();
}

Runtime& Runtime::current(CallSite where) {
    return EngineContext::require(&EngineContext::runtime, "runtime", where);
}

bool Runtime::exists(CallSite where) {
    return EngineContext::require(where).runtime != nullptr;
}

void Runtime::remove_subsystem(Subsystem& s) {
    // The erase invalidates iterators, so this must not run from inside one of the loops over
    // subsystems_.
    subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), &s), subsystems_.end());
}

void Runtime::set_time_scale(float s) {
    // Caught first because std::clamp passes NaN through, and from time_ it would never go away
    // again.
    if (std::isnan(s)) {
        Log::write("error: time scale NaN ignored; it stays " + std::to_string(time_scale_));
        return;
    }
    const float bounded = std::clamp(s, 0.0f, kMaxTimeScale);
    if (bounded != s) {
        Log::write("error: time scale " + std::to_string(s) + " out of 0.." +
                   std::to_string(static_cast<int>(kMaxTimeScale)) + ", set to " +
                   std::to_string(bounded));
    }
    time_scale_ = bounded;
}

template <class Fn> void Runtime::each_live(Fn&& fn) {
    // Components added while iterating wait for their start; destroyed ones are skipped.
    const auto& comps = scene_->components_;
    // The count is fixed up front and the list is indexed afresh each time, because a callback
    // that adds a component may make the vector reallocate. The second bound covers a list that
    // shrinks meanwhile.
    const std::size_t n = comps.size();
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
        Component* c = comps[i];
        if (c->started_ && c->enabled_ && !c->object_->destroyed() &&
            c->object_->active_in_hierarchy()) {
            fn(*c);
        }
    }
}

void Runtime::start_pending() {
    // Awake every component whose object is active, then start the enabled ones; components that
    // stay inactive wait here until their object is activated.
    for (int round = 0; round < 8 && !scene_->pending_start_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(scene_->pending_start_);
        std::vector<Component*> waiting;
        std::vector<Component*> to_start;
        for (Component* c : batch) {
            if (c->object_->destroyed()) {
                continue;
            }
            if (!c->object_->active_in_hierarchy()) {
                waiting.push_back(c);
                continue;
            }
            // A disabled component is awoken too and then waits, so it passes here again in later
            // frames; the flags keep awake and on_enable from being repeated.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            // The object's state is asked again because awake may have deactivated it.
            if (c->enabled_ && !c->enabled_notified_ && c->object_->active_in_hierarchy()) {
                c->enabled_notified_ = true;
                c->on_enable();
            }
            if (c->enabled_) {
                to_start.push_back(c);
            } else {
                waiting.push_back(c);
            }
        }
        // A separate pass, so that every awake and on_enable of the batch has run before the first
        // start, which may then use the other components.
        for (Component* c : to_start) {
            // An earlier start may have switched this one off: it starts when it is back on.
            if (!c->object_->destroyed() && (!c->enabled_ || !c->object_->active_in_hierarchy())) {
                waiting.push_back(c);
                continue;
            }
            if (!c->started_ && !c->object_->destroyed()) {
                c->started_ = true;
                c->start();
            }
        }
        scene_->pending_start_.insert(scene_->pending_start_.end(), waiting.begin(), waiting.end());
        // Equal sizes mean that the list holds only the waiting ones and nothing new was queued,
        // so another round would change nothing.
        if (waiting.size() == scene_->pending_start_.size()) {
            break;
        }
    }
}

void Runtime::frame(double real_dt) {
    // The cap keeps a long stall from turning into a burst of fixed steps in one frame.
    unscaled_delta_ = static_cast<float>(std::min(real_dt, kMaxFrameTime));
    unscaled_time_ += unscaled_delta_;
    ++frame_count_;
    scheduler_.begin_frame();
    delta_ = paused() ? 0.0f : unscaled_delta_ * time_scale_;

    // The subsystems see the frame first: a full-screen overlay may start or end a pause here.
    for (Subsystem* s : subsystems_) {
        s->begin_frame();
    }
    // This early return also puts off starts, delayed work, the sweep and a pending load until the
    // pause ends. Unscaled time and the frame count have already moved on.
    if (paused()) {
        // Only the platform's parts run: the overlay is drawn over the scene as it stood.
        delta_ = 0.0f;
        for (Subsystem* s : subsystems_) {
            s->render();
        }
        for (Subsystem* s : subsystems_) {
            s->end_frame(unscaled_time_);
        }
        return;
    }
    // Worked out again because a subsystem may have changed the pause or the time scale in
    // begin_frame.
    delta_ = unscaled_delta_ * time_scale_;
    time_ += delta_;
    start_pending();

    accumulator_ += delta_;
    // Runs as many whole steps as the accumulated time holds: 2.25 steps' worth gives two steps
    // and leaves 0.25 as the phase below. The small tolerance lets a step run when rounding leaves
    // the sum just short of it; the remainder can then be slightly negative, hence the clamp.
    while (accumulator_ >= kFixedStep - 1e-7) {
        accumulator_ -= kFixedStep;
        in_fixed_step_ = true;
        scene_->set_running_step(++fixed_steps_);
        each_live([](Component& c) { c.fixed_update(); });
        for (Subsystem* s : subsystems_) {
            s->physics_step(kFixedStep);
        }
        scene_->set_running_step(0);
        in_fixed_step_ = false;
    }
    // What is drawn lags the last step by the time left over, so that it moves on every frame.
    scene_->set_step_phase(
        {fixed_steps_, std::clamp(static_cast<float>(accumulator_ / kFixedStep), 0.0f, 1.0f)});

    each_live([](Component& c) { c.update(); });
    scheduler_.run(time_);
    each_live([](Component& c) { c.late_update(); });
    for (Subsystem* s : subsystems_) {
        s->render();
    }

    sweep_destroyed();
    // Comes after the sweep, so the old scene's destroyed objects are dealt with first. The index
    // is copied out and the request cleared before loading, so that a load requested by a callback
    // during the change is kept for a later frame.
    if (pending_load_ && frame_count_ >= pending_load_->ready_frame) {
        const int index = pending_load_->index;
        pending_load_.reset();
        load_scene_now(index);
    }
    for (Subsystem* s : subsystems_) {
        s->end_frame(unscaled_time_);
    }
}

bool Runtime::request_load(int index, std::uint64_t ready_frame) {
    if (catalogue_.find(index) == nullptr) {
        Log::write("error: scene: no scene with index " + std::to_string(index) + ", not loaded");
        return false;
    }
    // There is one slot, so a later request replaces an earlier one.
    pending_load_ = PendingLoad{index, ready_frame};
    return true;
}

bool Runtime::load_scene(int index) {
    // Asked for during frame 10, the scene changes at the end of frame 10; the async form below
    // waits for the end of frame 11. A paused frame loads nothing, so either may come later.
    return request_load(index, frame_count_);
}

bool Runtime::load_scene_async(int index) {
    return request_load(index, frame_count_ + 1);
}

void Runtime::load_scene_now(int index) {
    const SceneEntry* entry = catalogue_.find(index);
    // Checked before unloading, so an unknown index leaves the current scene in place.
    if (entry == nullptr) {
        throw DataError("no scene with index " + std::to_string(index));
    }
    unload_scene();
    scene_ = std::make_unique<Scene>(entry->name, entry->index);
    load_scene_file(*scene_, entry->file, &catalogue_);
    Log::write("scene: loaded " + std::to_string(index) + " \"" + entry->name + "\"");
    for (Subsystem* s : subsystems_) {
        s->scene_loaded(*scene_);
    }
}

void Runtime::unload_scene() {
    if (!scene_) {
        return;
    }
    for (Component* c : scene_->components_) {
        if (c->enabled_notified_) {
            c->enabled_notified_ = false;
            c->on_disable();
        }
        if (c->awoken_) {
            c->on_destroy();
        }
    }
    // Pending delayed calls and routines belong to the old scene's components, including any
    // that their on_disable or on_destroy just queued.
    scheduler_.clear();
    // These lists hold plain pointers into the scene that is freed next.
    destroy_objects_.clear();
    destroy_components_.clear();
    scene_.reset();
    for (Subsystem* s : subsystems_) {
        s->scene_unloaded();
    }
}

void Runtime::destroy(Object& o) {
    if (o.destroyed_) {
        return;
    }
    // The same object may be queued twice; the sweep marks it once and skips the second entry.
    destroy_objects_.push_back(&o);
}

void Runtime::destroy(Component& c) {
    // Queued once: the sweep frees it, so a second entry would be a dangling pointer.
    if (std::find(destroy_components_.begin(), destroy_components_.end(), &c) ==
        destroy_components_.end()) {
        destroy_components_.push_back(&c);
    }
}

void Runtime::destroy_now(Component& c) {
    // Runs the farewell callbacks but frees nothing; the sweep does that afterwards. Delayed work
    // is cancelled last, so that whatever the callbacks queue for this component goes too.
    if (c.enabled_notified_) {
        c.enabled_notified_ = false;
        c.on_disable();
    }
    if (c.awoken_) {
        c.on_destroy();
    }
    scheduler_.cancel(c);
}

void Runtime::sweep_destroyed() {
    if (destroy_objects_.empty() && destroy_components_.empty()) {
        return;
    }
    // Swapped out, so that a destroy() called from a callback below goes into a fresh list for the
    // next sweep and leaves these vectors alone.
    std::vector<Object*> objects;
    objects.swap(destroy_objects_);
    std::vector<Component*> components;
    components.swap(destroy_components_);

    // Mark whole subtrees first, so callbacks during the sweep see them as gone.
    std::vector<Object*> doomed;
    auto mark = [&doomed](auto& self, Object* o) -> void {
        if (o->destroyed_) {
            return;
        }
        o->destroyed_ = true;
        doomed.push_back(o);
        for (Object* child : o->children_) {
            self(self, child);
        }
    };
    for (Object* o : objects) {
        mark(mark, o);
    }
    std::vector<Component*> dead;
    for (Object* o : doomed) {
        for (auto& c : o->components_) {
            dead.push_back(c.get());
        }
    }
    for (Component* c : components) {
        // A component whose object is doomed is already in dead, and adding it again would list it
        // twice.
        if (!c->object_->destroyed_ && std::find(dead.begin(), dead.end(), c) == dead.end()) {
            dead.push_back(c);
        }
    }
    for (Component* c : dead) {
        destroy_now(*c);
    }

    auto& list = scene_->components_;
    auto is_dead = [&dead](Component* c) {
        return std::find(dead.begin(), dead.end(), c) != dead.end();
    };
    // The scene's plain pointers have to go before the objects and components they point to are
    // freed below.
    list.erase(std::remove_if(list.begin(), list.end(), is_dead), list.end());
    auto& pending = scene_->pending_start_;
    pending.erase(std::remove_if(pending.begin(), pending.end(), is_dead), pending.end());

    // Components removed from live objects.
    for (Component* c : components) {
        Object& o = *c->object_;
        if (!o.destroyed_) {
            auto& owned = o.components_;
            owned.erase(std::remove_if(owned.begin(), owned.end(),
                                       [c](const auto& p) { return p.get() == c; }),
                        owned.end());
        }
    }
    for (Object* o : doomed) {
        // Only the top of a doomed subtree needs unlinking from a parent that lives on. This must
        // come before the objects are freed, as it reads both child and parent.
        if (o->parent_ != nullptr && !o->parent_->destroyed_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
    }
    auto& objs = scene_->objects_;
    objs.erase(
        std::remove_if(objs.begin(), objs.end(), [](const auto& p) { return p->destroyed_; }),
        objs.end());
}

void Runtime::shutdown() {
    if (shut_down_) {
        return;
    }
    // Set before the callbacks, so that one of them calling shutdown() again returns at once.
    shut_down_ = true;
    for (Component* c : scene_->components_) {
        if (c->awoken_ && !c->object_->destroyed()) {
            c->on_application_quit();
        }
    }
    Events::record("app.quit");
    for (Subsystem* s : subsystems_) {
        s->application_quit();
    }
}

void Runtime::set_paused(bool paused, PauseReason why) {
    const bool was = this->paused();
    const auto bit = static_cast<unsigned>(why);
    // Each reason holds its own bit, so ending one pause doesn't end another: with bits 1 and 2
    // set the mask is 3, and clearing 1 leaves 2. Components and subsystems are told only when the
    // overall state changes.
    pause_reasons_ = paused ? (pause_reasons_ | bit) : (pause_reasons_ & ~bit);
    if (this->paused() == was) {
        return;
    }
    for (Component* c : scene_->components_) {
        if (c->awoken_ && !c->object_->destroyed()) {
            c->on_application_pause(paused);
        }
    }
    for (Subsystem* s : subsystems_) {
        s->application_pause(paused);
    }
}

// The result belongs to the current scene and is freed with it, so keep a Ref across frames, not
// the pointer.
Object* find(std::string_view name) {
    return Runtime::current().scene().find(name);
}

Object* find_with_tag(std::string_view tag) {
    return Runtime::current().scene().find_with_tag(tag);
}

std::vector<Object*> find_all_with_tag(std::string_view tag) {
    return Runtime::current().scene().find_all_with_tag(tag);
}

Object& instantiate(const Object& original, Vec3 position, Quat rotation) {
    return Runtime::current().scene().instantiate(original, position, rotation);
}

Object& instantiate(const Object& original) {
    return Runtime::current().scene().instantiate(original);
}

// Only queues the object: the reference stays usable for the rest of the calling code, until the
// sweep or an unload frees it.
void destroy(Object& o) {
    Runtime::current().destroy(o);
}

void destroy(Component& c) {
    Runtime::current().destroy(c);
}

} // namespace nm
