#include "engine/services/services.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

#include <optional>

namespace nm {

namespace {

// A new press of the mouse's main button or a finger that just touched.
std::optional<Vec2> new_press() {
    if (Input::get_mouse_button_down(0)) {
        return Input::mouse_position();
    }
    for (const Touch& t : Input::touches()) {
        if (t.phase == Touch::Phase::Began) {
            return t.position;
        }
    }
    return std::nullopt;
}

} // namespace

ServicesSystem::ServicesSystem(Options options)
    : ads_(context_, options.interstitial_load_seconds),
      videos_(context_, std::move(options.placements), options.video_seconds),
      purchases_(context_, std::move(options.products), std::move(options.purchase_record)) {
    context_.auto_answer = options.auto_answer;
    context_.screen = options.screen_size;
    // The interface keeps its buttons off the banner's strip.
    Ui::set_overlay_insets([this] {
        SafeArea insets;
        if (const auto strip = ads_.banner_strip()) {
            insets.bottom = Ui::screen_size().y - strip->y;
        }
        return insets;
    });
}

ServicesSystem::~ServicesSystem() {
    Ui::set_overlay_insets({});
}

ServicesSystem* ServicesSystem::current(CallSite where) {
    return EngineContext::require(where).services;
}

void ServicesSystem::begin_frame() {
    ++context_.frame;
    if (Runtime::exists()) {
        context_.now = Runtime::current().unscaled_time();
        context_.dt = Runtime::current().unscaled_delta_time();
    }
    // Only a modal overlay takes presses; the banner lets them through.
    const std::optional<Vec2> press = context_.modal_open() ? new_press() : std::nullopt;
    press_taken_ = press.has_value();
    ads_.frame(press);
    videos_.frame(press);
    purchases_.frame(press);
    // An ad still up after its own frame holds the game; one that answered itself (headless)
    // closed before any game time passed.
    if (Runtime::exists()) {
        Runtime::current().set_paused(context_.full_screen_open(), Runtime::PauseReason::Overlay);
    }
}

std::vector<OverlayItem> ServicesSystem::overlay(Vec2 screen_size) {
    context_.screen = screen_size;
    std::vector<OverlayItem> out;
    ads_.draw(out);
    videos_.draw(out);
    purchases_.draw(out);
    return out;
}

std::vector<OverlayItem> Services::overlay(Vec2 screen_size) {
    ServicesSystem* services = ServicesSystem::current();
    return services != nullptr ? services->overlay(screen_size) : std::vector<OverlayItem>{};
}

bool Services::modal_open() {
    const ServicesSystem* services = ServicesSystem::current();
    return services != nullptr && services->modal_open();
}

} // namespace nm
