#pragma once
// The interface's part of the frame loop: routes each pointer that goes down to the topmost
// element under it, keeps that element as the pointer's target until the pointer goes up, and
// builds the draw list with its fonts. It joins the current engine context; Ui reaches it there.

#include "engine/core/engine_context.h"
#include "engine/core/subsystem.h"
#include "engine/input/input.h"
#include "engine/ui/element.h"

#include <map>
#include <optional>
#include <vector>

namespace nm {

class UiSystem : public Subsystem {
public:
    // Fonts are found with fontconfig, or taken from `files`; either way only when the first
    // text is drawn.
    explicit UiSystem(std::optional<FontFiles> files = std::nullopt);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The current context's, or null.
    static UiSystem* current(CallSite where = CallSite::here());

    // Frame step 1: pointer down, drag, up and click for this frame's pointers.
    void begin_frame() override;
    void scene_unloaded() override { targets_.clear(); }

    std::vector<UiDrawCommand> build_draw_list(Scene& scene);
    const UiPainter& painter() const { return painter_; }
    // The pointer whose events are being handled now (the primary one between events).
    int dispatching_pointer() const { return dispatching_; }

private:
    struct Target {
        UiElement* element;
        Object* object;
    };
    // The pointer's target, unless its element was destroyed since.
    std::optional<Target> live_target(int pointer_id, Scene& scene);

    ContextSlot<UiSystem> joined_{*this, &EngineContext::ui};
    UiPainter painter_;
    std::map<int, Target> targets_; // by pointer id
    int dispatching_ = kPrimaryPointer;
};

} // namespace nm
