/*
 * Keeps an object's place in the tree, its effective active state and its components in step.
 * Changes of the active flag or the parent follow one pattern: record the effective state, make
 * the change, then let notify_activation() compare the two and call on_enable or on_disable down
 * the subtree. New components pass through attach(), which links them before the scene hears of
 * them.
 */
#include "engine/core/object.h"

#include "engine/core/registry.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace nm {

Object::Object(Scene& scene, std::string name)
    : scene_(scene), handle_(HandleTable<Object>::instance().add(this)), name_(std::move(name)) {}

Object::~Object() {
    // Components go first, while their object's slot still names it.
    components_.clear();
    HandleTable<Object>::instance().remove(handle_);
}

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_self_) {
            return false;
        }
    }
    return true;
}

void Object::set_active(bool on) {
    if (active_self_ == on) {
        return;
    }
    // Must be read before the flag changes; afterwards the old effective state is lost. Under an
    // inactive parent both readings are false and nobody is notified.
    const bool was = active_in_hierarchy();
    active_self_ = on;
    notify_activation(was);
}

void Object::notify_activation(bool was_active) {
    const bool now = active_in_hierarchy();
    if (now == was_active) {
        return;
    }
    for (auto& c : components_) {
        if (!c->awoken_ || !c->enabled_) {
            continue;
        }
        if (now && !c->enabled_notified_) {
            // The flag flips before the callback, so a callback that leads back here doesn't get
            // the same notice twice.
            c->enabled_notified_ = true;
            c->on_enable();
        } else if (!now && c->enabled_notified_) {
            c->enabled_notified_ = false;
            c->on_disable();
        }
    }
    for (Object* child : children_) {
        // A child that is itself switched on had the same effective state as its parent, so
        // was_active holds for it too. One switched off was inactive before and still is, along
        // with everything below it.
        if (child->active_self_) {
            child->notify_activation(was_active);
        }
    }
}

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_ || parent == this) {
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const bool was = active_in_hierarchy();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (keep_world) {
        transform_.set_position(pos);
        transform_.set_rotation(rot);
    } else {
        transform_.set_local_position(transform_.local_position());
    }
    // Its pose before the change was in the old parent's space.
    transform_.snap_render_pose();
    notify_activation(was);
}

Object* Object::find_child(std::string_view name) const {
    for (Object* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

Component* Object::get_component_in_children(std::string_view type_name) const {
    // Depth first: this object's own components, then each child's whole subtree in order.
    // Inactive objects are searched too.
    for (const auto& c : components_) {
        if (c->type_name() == type_name) {
            return c.get();
        }
    }
    for (Object* child : children_) {
        if (Component* c = child->get_component_in_children(type_name)) {
            return c;
        }
    }
    return nullptr;
}

Component& Object::attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.object_ = this;
    // A type set beforehand is kept. Otherwise typeid on the reference looks up the component's
    // actual class, not Component.
    if (ref.type_ == nullptr) {
        ref.type_ = Registry::instance().find(typeid(ref));
    }
    components_.push_back(std::move(component));
    scene_.component_added(ref);
    return ref;
}

} // namespace nm
