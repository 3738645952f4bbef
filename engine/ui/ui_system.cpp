/*
 * Delivers each frame's pointer events and collects the draw commands. A press picks its target
 * with Ui::hit_test and stores it in targets_ by pointer id; later drags and the release go to
 * that target wherever the pointer moves. Handlers can change the scene between steps, so a stored
 * target is looked up through live_target before it is used. Drawing walks objects and components
 * forwards, the reverse of hit testing.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/loading_screen.h"

#include <algorithm>
#include <stdexcept>

namespace nm {

namespace {

// Each enabled component of an active object, including ones a handler adds on the way.
template <class Fn> void each_active(Object& o, Fn&& fn) {
    const auto& comps = o.components();
    // An index with the size read anew each turn survives a handler adding components, which would
    // invalidate iterators if the list reallocates.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->is_active_and_enabled()) {
            fn(*c);
        }
    }
}

// Names the pointer being handled for as long as it lives.
class Dispatching {
public:
    Dispatching(int& slot, int id) : slot_(slot) { slot_ = id; }
    // Runs even when a handler throws. It restores the primary pointer rather than the previous
    // id, so these must not be nested.
    ~Dispatching() { slot_ = kPrimaryPointer; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;

private:
    int& slot_;
};

} // namespace

UiSystem::UiSystem(std::optional<FontFiles> files) : painter_(std::move(files)) {}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::current(CallSite where) {
    return EngineContext::require(where).ui;
}

std::optional<UiSystem::Target> UiSystem::live_target(int pointer_id, Scene& scene) {
    auto it = targets_.find(pointer_id);
    if (it == targets_.end()) {
        return std::nullopt;
    }
    const auto& live = scene.components();
    // Only the stored address is compared; the element is not dereferenced, as it may already be
    // destroyed.
    if (std::find(live.begin(), live.end(), it->second.element) == live.end()) {
        targets_.erase(it);
        return std::nullopt;
    }
    return it->second;
}

void UiSystem::begin_frame() {
    if (!Runtime::exists()) {
        return;
    }
    Scene& scene = Runtime::current().scene();
    // A copy: handlers may feed input while we walk it.
    const std::vector<Pointer> pointers = Input::pointers();
    for (const Pointer& p : pointers) {
        const Dispatching by(dispatching_, p.id);
        PointerEvent event{p.id, p.position, p.delta, nullptr};
        // Blocking stops new presses only: a pointer that already has a target still drags and
        // goes up.
        if (p.went_down && !Ui::input_blocked()) {
            if (UiElement* hit = Ui::hit_test(scene, p.position)) {
                targets_[p.id] = Target{hit, &hit->object()};
                event.target = &hit->object();
                each_active(*event.target, [&](Component& c) { c.on_pointer_down(event); });
            }
        }
        // Looked up after the down handlers, which may have destroyed the target. The result is a
        // copy, so it outlives the erase below.
        const auto target = live_target(p.id, scene);
        if (!target) {
            continue;
        }
        event.target = target->object;
        if (p.held) {
            each_active(*event.target, [&](Component& c) {
                // Drags reach only UiElement components, while down, up and click go to every
                // active component of the object.
                if (auto* e = dynamic_cast<UiElement*>(&c)) {
                    e->on_pointer_drag(event);
                }
            });
        }
        if (p.went_up) {
            targets_.erase(p.id);
            each_active(*event.target, [&](Component& c) { c.on_pointer_up(event); });
            const UiElement* over = Ui::hit_test(scene, p.position);
            // A click needs the release to land on the pressed object: press A, slide to B and let
            // go, and A gets the up but no click. Objects are compared, so another element on the
            // same object also counts.
            if (over != nullptr && &over->object() == event.target) {
                each_active(*event.target, [&](Component& c) { c.on_pointer_click(event); });
            }
        }
    }
    // A pointer forgotten without going up (input reset) still lets go of its target.
    std::vector<int> gone;
    // The ids are gathered first because erasing from targets_ inside this loop would invalidate
    // its iterator.
    for (const auto& [id, target] : targets_) {
        if (Input::pointer(id) == nullptr) {
            gone.push_back(id);
        }
    }
    for (int id : gone) {
        if (const auto target = live_target(id, scene)) {
            const Dispatching by(dispatching_, id);
            targets_.erase(id);
            const PointerEvent event{id, Vec2(0.0f), Vec2(0.0f), target->object};
            each_active(*target->object, [&](Component& c) { c.on_pointer_up(event); });
        }
    }
}

std::vector<UiDrawCommand> UiSystem::build_draw_list(Scene& scene) {
    // A shown loading screen comes last, over everything else.
    const Object* cover = LoadingScreen::shown(scene);
    // Draws one side of the cover per call: false for what lies outside it, true for the cover and
    // its descendants. Without a cover the first pass draws everything.
    const auto draw = [&](bool covered) {
        for (const auto& o : scene.objects()) {
            if (o->destroyed() || !o->active_in_hierarchy() ||
                (cover != nullptr && LoadingScreen::covers(cover, *o) != covered)) {
                continue;
            }
            for (const auto& c : o->components()) {
                auto* e = dynamic_cast<UiElement*>(c.get());
                if (e != nullptr && e->shown()) {
                    e->draw(painter_);
                }
            }
        }
    };
    draw(false);
    if (cover != nullptr) {
        draw(true);
    }
    return painter_.take();
}

} // namespace nm
