/*
 * Owns a scene's objects and answers lookups by walking them in creation order. Copying runs in
 * two stages: copy_tree duplicates a subtree and records each original with its copy in a
 * RefRemap, then instantiate uses that map to redirect the copied references and places the new
 * root.
 */
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace nm {

Scene::Scene(std::string name, int index) : name_(std::move(name)), index_(index) {}

Scene::~Scene() = default;

void Scene::set_sky(std::string name) {
    Log::write("scene: sky \"" + name + "\"");
    // The log line has to come first, since this move leaves `name` without a usable value.
    sky_ = std::move(name);
    sky_mix_ = {};
}

void Scene::set_sky_mix(std::string night, std::string day, float day_share) {
    sky_mix_ = {std::move(night), std::move(day), day_share};
}

Object& Scene::create_object(std::string name, Object* parent) {
    // Each object sits behind its own unique_ptr, so references to objects survive when this
    // vector grows; copy_tree relies on that while it reads `original`.
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    if (parent != nullptr) {
        o.set_parent(parent, false);
    }
    return o;
}

void Scene::component_added(Component& c) {
    components_.push_back(&c);
    pending_start_.push_back(&c);
}

// Works depth first, parent before children. The cloned components are only collected here; their
// references are remapped by instantiate afterwards.
Object& Scene::copy_tree(const Object& original, Object* parent, RefRemap& remap,
                         std::vector<Component*>& copies) {
    Object& copy = create_object(original.name(), parent);
    remap.add(original, copy);
    copy.set_tag(original.tag());
    copy.active_self_ = original.active_self_;
    copy.transform().set_local_position(original.transform().local_position());
    copy.transform().set_local_rotation(original.transform().local_rotation());
    copy.transform().set_local_scale(original.transform().local_scale());
    for (const auto& c : original.components()) {
        if (c->type() == nullptr || !c->type()->clone) {
            throw DataError("cannot copy object \"" + original.name() +
                            "\": it has a component of an unregistered class");
        }
        Component& made = copy.attach(c->type()->clone(*c));
        remap.add(*c, made);
        copies.push_back(&made);
    }
    for (const Object* child : original.children()) {
        copy_tree(*child, &copy, remap, copies);
    }
    return copy;
}

Object& Scene::instantiate(const Object& original, Vec3 position, Quat rotation) {
    RefRemap remap;
    std::vector<Component*> copies;
    // The whole tree must exist before any field is remapped: a component on the root may refer to
    // a child that is copied after it.
    Object& copy = copy_tree(original, nullptr, remap, copies);
    // A copy's references into its template point into the copy; others are kept.
    for (Component* c : copies) {
        for (const auto& [name, field] : c->type()->fields) {
            if (field.remap) {
                field.remap(*c, remap);
            }
        }
    }
    // Position and rotation replace the local values copy_tree took over, while the scale stays
    // the original's local scale.
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    return copy;
}

Object& Scene::instantiate(const Object& original) {
    return instantiate(original, original.transform().position(), original.transform().rotation());
}

Object* Scene::find(std::string_view name) const {
    // Destroyed objects can still be in the list, so each lookup skips them.
    for (const auto& o : objects_) {
        if (!o->destroyed() && o->name() == name && o->active_in_hierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

Object* Scene::find_with_tag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (!o->destroyed() && o->tag() == tag && o->active_in_hierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<Object*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed() && o->tag() == tag && o->active_in_hierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Ignores the active state, which lets the scene loader resolve names among the inactive
// templates.
Object* Scene::find_any(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed() && o->name() == name) {
            return o.get();
        }
    }
    return nullptr;
}

} // namespace nm
