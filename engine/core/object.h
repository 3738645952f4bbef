/*
 * The object owns its components, while parent and child links are plain pointers that own
 * nothing, so deleting an object doesn't delete its children. Its address is registered in the
 * handle table for its whole life, which is why it can't be copied. Templates here search by C++
 * type, and both ways of adding a component end in attach().
 */
#pragma once
// A scene object: name, tag, active flag, transform, parent and children, and components.

#include "engine/core/component.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

class Scene;

class Object {
public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }

    // Only this object's own switch; it can be true while an inactive ancestor keeps the object
    // off.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const { return parent_; }
    // Keeps the world pose unless `keep_world` is false.
    void set_parent(Object* parent, bool keep_world = true);
    const std::vector<Object*>& children() const { return children_; }
    // Looks at direct children only; with duplicate names the earliest in the list wins, and null
    // means no match.
    Object* find_child(std::string_view name) const;
    Scene& scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }
    // What a Ref to this object holds.
    HandleId handle() const { return handle_; }

    // dynamic_cast also matches classes derived from T, so asking for a base type returns the
    // first attached component that fits, or null.
    template <class T> T* get_component() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> T* get_component_in_children() const {
        if (T* t = get_component<T>()) {
            return t;
        }
        for (Object* child : children_) {
            if (T* t = child->get_component_in_children<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    // The same search by the type's registered name, for code that must not link the library
    // the type lives in.
    Component* get_component_in_children(std::string_view type_name) const;
    template <class T, class... Args> T& add_component(Args&&... args) {
        // The reference is taken before ownership moves into attach(). It stays good when the list
        // grows, since the vector moves pointers and not the components.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Runtime;
    // was_active is the effective state before the change, which the caller must have read
    // beforehand.
    void notify_activation(bool was_active);

    // A reference, so an object belongs to one scene for life.
    Scene& scene_;
    HandleId handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool destroyed_ = false;
    Transform transform_{*this};
    Object* parent_ = nullptr;
    // Kept in the order children were attached, which is also the search order. set_parent()
    // updates this list and the child's parent_ together.
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace nm
