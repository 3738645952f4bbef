#pragma once
// The base of everything attached to an object: engine parts (colliders, renderers, interface
// elements) and the game's behaviour scripts. Hooks left alone cost nothing but a virtual call.

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace nm {

class Object;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
struct PointerEvent;
struct TypeInfo;
struct HandlerInfo;

class Component {
public:
    Component();
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    // What a Ref to this component holds.
    HandleId handle() const { return handle_; }
    Transform& transform() const;
    const TypeInfo* type() const { return type_; }
    // Registered name of this component's class, or "" for an unregistered one.
    std::string_view type_name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool is_active_and_enabled() const;

    // Calls a registered handler of this component's class after `seconds` of scaled time.
    // Dropped if the component is destroyed first. Scripts name the handler by member,
    // `invoke(&ontrig::loadThird, 2.0f)`, so that a misspelt name does not compile; the member
    // must be registered as a handler of the component's class. The forms taking a member are
    // defined in registry.h, which every registered class includes. The name form serves tools
    // that only have a name.
    template <class T> void invoke(void (T::*handler)(), float seconds);
    template <class T> void cancel_invoke(void (T::*handler)());
    template <class T> bool is_invoking(void (T::*handler)()) const;
    void invoke(std::string_view handler, float seconds);
    void cancel_invoke(std::string_view handler);
    void cancel_invokes();
    bool is_invoking(std::string_view handler) const;
    // Starts a routine now; it runs until its first wait. It ends with its owner.
    void start_routine(Routine routine);
    void stop_routines();

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_quit() {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_collision_enter(Collision& /*collision*/) {}
    virtual void on_controller_collider_hit(ControllerColliderHit& /*hit*/) {}
    virtual void on_pointer_down(const PointerEvent& /*event*/) {}
    virtual void on_pointer_up(const PointerEvent& /*event*/) {}
    virtual void on_pointer_click(const PointerEvent& /*event*/) {}

private:
    friend class Object;
    friend class Runtime;
    friend bool ref_alive(const Component& c);

    void invoke(const HandlerInfo* handler, float seconds);
    // The handler registered for a member of this component's class, or nullptr (logged).
    template <class T> const HandlerInfo* registered(void (T::*handler)()) const;
    void log_unregistered_handler() const;

    HandleId handle_;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_notified_ = false;
};

// Behaviour scripts are components; the alias keeps game code reading as intended.
using Behaviour = Component;

} // namespace nm
