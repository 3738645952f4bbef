#pragma once
// References that cannot dangle. Every object and component takes a numbered slot when it is
// made and gives it back when it is freed, which bumps the slot's generation; a Ref holds the
// slot and the generation, so once its target is destroyed it finds nothing, whatever took the
// slot since. Refs are what scene fields, button bindings and delayed calls keep across frames.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace nm {

class Object;
class Component;

// Slot 0 is never used, so a default HandleId refers to nothing.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
    std::uint64_t key() const { return (std::uint64_t{generation} << 32) | index; }
};

// The slots of one kind of target (objects or components); main thread only.
template <class T> class HandleTable {
public:
    static HandleTable& instance() {
        // Never freed, so that a target freed during static destruction still finds it.
        static auto* table = new HandleTable;
        return *table;
    }
    HandleId add(T* target) {
        std::uint32_t index = 0;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].target = target;
        return {index, slots_[index].generation};
    }
    void remove(HandleId id) {
        Slot& s = slots_[id.index];
        s.target = nullptr;
        ++s.generation;
        free_.push_back(id.index);
    }
    T* get(HandleId id) const {
        if (id.index == 0 || id.index >= slots_.size()) {
            return nullptr;
        }
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    HandleTable() : slots_(1) {}
    struct Slot {
        T* target = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// Whether a target still counts: an object or component whose object is being destroyed does not.
bool ref_alive(const Object& o);
bool ref_alive(const Component& c);
HandleId handle_of(const Object& o);
HandleId handle_of(const Component& c);

namespace detail {

template <class T, class Base> class RefTo {
public:
    RefTo() = default;
    RefTo(T* target) : id_(target != nullptr ? handle_of(*target) : HandleId{}) {}

    T* get() const {
        Base* b = HandleTable<Base>::instance().get(id_);
        return b != nullptr && ref_alive(*b) ? static_cast<T*>(b) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); } // reads as the pointer it stands for
    HandleId id() const { return id_; }

private:
    HandleId id_;
};

} // namespace detail

// A handle to a component of class T, or (Ref<Object>) to an object. It reads as a pointer that
// is null once the target is gone; keep the Ref, not the pointer, across frames.
template <class T> class Ref : public detail::RefTo<T, Component> {
public:
    using detail::RefTo<T, Component>::RefTo;
};

template <> class Ref<Object> : public detail::RefTo<Object, Object> {
public:
    using detail::RefTo<Object, Object>::RefTo;
};

// Where the references of a copied template go: each target inside the original maps to its
// counterpart in the copy; references to anything else are kept.
class RefRemap {
public:
    void add(const Object& from, Object& to) { objects_[handle_of(from).key()] = &to; }
    void add(const Component& from, Component& to) { components_[handle_of(from).key()] = &to; }

    void apply(Ref<Object>& ref) const {
        if (auto it = objects_.find(ref.id().key()); it != objects_.end()) {
            ref = it->second;
        }
    }
    template <class T> void apply(Ref<T>& ref) const {
        if (auto it = components_.find(ref.id().key()); it != components_.end()) {
            ref = static_cast<T*>(it->second);
        }
    }

private:
    std::unordered_map<std::uint64_t, Object*> objects_;
    std::unordered_map<std::uint64_t, Component*> components_;
};

} // namespace nm
