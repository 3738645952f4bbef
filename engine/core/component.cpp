/*
 * Gives each component its identity, its enabled state and its timed work. The constructors enter
 * it in the handle table and the destructor takes it out, while delayed calls and waiting routines
 * go to the current Runtime's scheduler, filed under the component or its routine handle. Due
 * times are counted on that Runtime's clock.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace nm {

Component::Component() : handle_(HandleTable<Component>::instance().add(this)) {}

// A copy gets a handle of its own, and keeps only the type and the enabled flag. It starts with no
// object and with the awoken, started and notified flags false, even when the source is already
// running.
Component::Component(const Component& other)
    : handle_(HandleTable<Component>::instance().add(this)), type_(other.type_),
      enabled_(other.enabled_) {}

Component::~Component() {
    HandleTable<Component>::instance().remove(handle_);
}

Transform& Component::transform() const {
    return object_->transform();
}

std::string_view Component::type_name() const {
    return type_ != nullptr ? std::string_view(type_->name) : std::string_view();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    // The new flag is kept even when no hook may run yet.
    if (!awoken_ || object_ == nullptr || !object_->active_in_hierarchy()) {
        return;
    }
    // enabled_notified_ keeps the two hooks strictly paired. It changes before the hook runs, so
    // an on_enable() that calls set_enabled(false) gets its on_disable() at once.
    if (on && !enabled_notified_) {
        enabled_notified_ = true;
        on_enable();
    } else if (!on && enabled_notified_) {
        enabled_notified_ = false;
        on_disable();
    }
}

bool Component::is_active_and_enabled() const {
    return enabled_ && object_ != nullptr && object_->active_in_hierarchy();
}

void Component::invoke(std::string_view handler, float seconds) {
    const HandlerInfo* h = type_ != nullptr ? type_->handler(handler) : nullptr;
    if (h == nullptr) {
        Log::write("error: invoke: " + std::string(type_name()) + " has no handler \"" +
                   std::string(handler) + "\"");
        return;
    }
    invoke(h, seconds);
}

void Component::invoke(const HandlerInfo* handler, float seconds) {
    if (handler == nullptr) {
        return;
    }
    Runtime& rt = Runtime::current();
    // With the clock at 10 and a delay of 2, the call falls due at 12.
    rt.scheduler().call_later(*this, *handler, rt.time() + seconds);
}

void Component::log_unregistered_handler() const {
    Log::write("error: invoke: a member of " + std::string(type_name()) +
               " that is not one of its registered handlers");
}

void Component::cancel_invoke(std::string_view handler) {
    Runtime::current().scheduler().cancel(*this, handler);
}

void Component::cancel_invokes() {
    Runtime::current().scheduler().cancel(*this);
}

bool Component::is_invoking(std::string_view handler) const {
    return Runtime::current().scheduler().has_call(*this, handler);
}

void Component::start_routine(Routine routine) {
    Routine::Handle h = routine.release();
    // The owner is set before the first resume, since the routine may reach a wait inside it and
    // hand its handle to the scheduler.
    h.promise().owner = this;
    h.resume();
    // A routine that never waited is already finished, so its frame is freed here.
    if (h.done()) {
        h.destroy();
    }
}

void Component::stop_routines() {
    Runtime::current().scheduler().cancel_routines(*this);
}

void WaitSeconds::await_suspend(Routine::Handle handle) const {
    Runtime& rt = Runtime::current();
    rt.scheduler().resume_later(handle, rt.time() + static_cast<double>(seconds));
}

} // namespace nm
