/*
 * Holds the screen's size, insets and callbacks in the current engine context and answers the
 * interface's static queries from them. hit_test walks the scene in the reverse of the drawing
 * order, so the element drawn on top is found first; UiSystem uses it to choose a press's target
 * and to decide on clicks. Draw lists and the pointer being dispatched come from the context's
 * UiSystem.
 */
#include "engine/ui/ui.h"

#include "engine/core/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/loading_screen.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <stdexcept>

namespace nm {

// The screen the interface lays out on, kept in the run's engine context.
class ScreenState {
public:
    Vec2 size{1560.0f, 720.0f};
    SafeArea safe;
    std::function<SafeArea()> overlay_insets;
    std::function<bool()> blocked;
    std::function<void(std::string_view)> play_sound;
};

namespace {

ScreenState& screen(CallSite where = CallSite::here()) {
    return EngineContext::owned(&EngineContext::screen, where);
}

} // namespace

void Ui::set_screen_size(Vec2 size) {
    screen().size = size;
}

Vec2 Ui::screen_size() {
    return screen().size;
}

void Ui::set_safe_area(SafeArea area) {
    screen().safe = area;
}

SafeArea Ui::safe_area() {
    return screen().safe;
}

void Ui::set_overlay_insets(std::function<SafeArea()> insets) {
    screen().overlay_insets = std::move(insets);
}

Rect Ui::layout_area() {
    const ScreenState& s = screen();
    const SafeArea overlay = s.overlay_insets ? s.overlay_insets() : SafeArea{};
    // Each edge keeps the larger of the two: a banner sits inside the safe area already.
    const Vec2 origin(std::max(s.safe.left, overlay.left), std::max(s.safe.top, overlay.top));
    // On a screen 1560 wide with a safe left of 40 and an overlay right of 60, x runs from 40 to
    // 1500. Insets that meet or cross give a size of 0, never a negative one.
    const Vec2 end = s.size - Vec2(std::max(s.safe.right, overlay.right),
                                   std::max(s.safe.bottom, overlay.bottom));
    return Rect{origin, glm::max(end - origin, Vec2(0.0f))};
}

void Ui::set_input_blocker(std::function<bool()> blocked) {
    screen().blocked = std::move(blocked);
}

void Ui::set_sound_player(std::function<void(std::string_view clip)> play) {
    screen().play_sound = std::move(play);
}

void Ui::play_sound(std::string_view clip) {
    const ScreenState& s = screen();
    // An empty clip name means silence, so callers need not check for it.
    if (s.play_sound && !clip.empty()) {
        s.play_sound(clip);
    }
}

bool Ui::input_blocked() {
    const ScreenState& s = screen();
    return s.blocked && s.blocked();
}

UiElement* Ui::hit_test(const Scene& scene, Vec2 position) {
    // While the scene is being left, the screen it leaves takes no presses.
    const Object* cover = LoadingScreen::shown(scene);
    const auto& objects = scene.objects();
    for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
        if ((*o)->destroyed() || !(*o)->active_in_hierarchy() ||
            (cover != nullptr && !LoadingScreen::covers(cover, **o))) {
            continue;
        }
        const auto& comps = (*o)->components();
        // Components are drawn first to last, so the last one is tested first. Only the rect
        // counts: the corners outside a circle or rounded shape still take the pointer.
        for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
            auto* e = dynamic_cast<UiElement*>(c->get());
            if (e != nullptr && e->raycastTarget && e->shown() &&
                e->screen_rect().contains(position)) {
                return e;
            }
        }
    }
    return nullptr;
}

bool Ui::pointer_over_ui(int pointer_id) {
    const Pointer* p = Input::pointer(pointer_id);
    // A pointer that input does not know is over nothing, and the runtime is checked before its
    // scene is asked for.
    return p != nullptr && Runtime::exists() &&
           hit_test(Runtime::current().scene(), p->position) != nullptr;
}

bool Ui::primary_pointer_went_down() {
    return Input::get_pointer_down(kPrimaryPointer);
}

bool Ui::primary_pointer_went_up() {
    return Input::get_pointer_up(kPrimaryPointer);
}

int Ui::pressing_pointer() {
    const UiSystem* system = UiSystem::current();
    // Without a UiSystem no event is being dispatched, so the answer is the same as between
    // events.
    return system != nullptr ? system->dispatching_pointer() : kPrimaryPointer;
}

std::vector<UiDrawCommand> Ui::build_draw_list(Scene& scene) {
    UiSystem* system = UiSystem::current();
    // There is no fallback here, as the painter that collects the commands belongs to the system.
    if (system == nullptr) {
        throw std::logic_error("the draw list needs a UiSystem");
    }
    return system->build_draw_list(scene);
}

} // namespace nm
