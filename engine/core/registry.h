#pragma once
// Component classes registered by the name that scene files use, with their fields and their
// public handlers by name. Each class describes itself in its own file:
//
//   NM_REGISTER(walls, [](auto& t) { t.field("skyDay", &walls::skyDay); });
//
// and its folder's registration function, which the host calls at start-up, adds it:
//
//   NM_ADD_TYPE(registry, walls);
//
// Nothing registers itself from a static initialiser, which a static library may drop.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace nm {

// A problem in a data file: the message names the file, the object and the field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HandlerInfo {
    std::string name;
    bool takes_int = false;
    bool takes_scene = false; // the int is a scene index, checked against the catalogue at load
    std::function<void(Component&, int)> call;
    // The member function it calls, so that a delayed call can name it by member.
    std::any method;
};

// A handler of a component resolved at load: what a button press runs. Once the target is
// destroyed the call does nothing.
struct HandlerBinding {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
    int arg = 0;
    void operator()() const {
        if (Component* c = target.get(); c != nullptr && handler != nullptr) {
            handler->call(*c, arg);
        }
    }
};

// The references a field's value holds, so that a copy of a template can point them into the
// copy; most values hold none.
template <class V> struct RefFields { static constexpr bool kAny = false; };
template <class T> struct RefFields<Ref<T>> {
    static constexpr bool kAny = true;
    static void remap(Ref<T>& ref, const RefRemap& m) { m.apply(ref); }
};
template <> struct RefFields<HandlerBinding> {
    static constexpr bool kAny = true;
    static void remap(HandlerBinding& b, const RefRemap& m) { m.apply(b.target); }
};
template <class V> struct RefFields<std::vector<V>> {
    static constexpr bool kAny = RefFields<V>::kAny;
    static void remap(std::vector<V>& list, const RefRemap& m) {
        for (V& v : list) {
            RefFields<V>::remap(v, m);
        }
    }
};

// What a field setter may ask of the scene being loaded.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // The object of that name in the scene being loaded; throws a DataError when there is none.
    virtual Object& object_named(std::string_view name) = 0;
    // The "environment" of the scene being loaded (empty when it has none).
    virtual const nlohmann::json& environment() const = 0;
    // Throws a DataError that says where in the file the problem is.
    [[noreturn]] void fail(const std::string& message) { throw DataError(locate(message)); }
    // Whether the game has a scene of that index; true when the load has no catalogue to ask.
    virtual bool has_scene(int index) const = 0;

protected:
    virtual std::string locate(const std::string& message) const = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
    // Set for fields that hold references: points those into a copy (see RefRemap).
    std::function<void(Component&, const RefRemap&)> remap;
};

struct TypeInfo {
    std::string name;
    std::string source; // who registered it, for error messages
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, HandlerInfo, std::less<>> handlers;

    const HandlerInfo* handler(std::string_view n) const;
    // The handler that calls this member function; nullptr when it is not registered.
    template <class T, class... A> const HandlerInfo* handler(void (T::*method)(A...)) const {
        for (const auto& [n, h] : handlers) {
            const auto* m = std::any_cast<void (T::*)(A...)>(&h.method);
            if (m != nullptr && *m == method) {
                return &h;
            }
        }
        return nullptr;
    }
};

// Reading one field value from JSON; specialised per supported field type.
template <class T, class Enable = void> struct FieldReader;

template <class T> class TypeBuilder;

class Registry {
public:
    static Registry& instance();

    // `source` says who registers (a class and its file), so that a name registered twice is
    // reported with both: that throws a DataError, as a silent replacement would leave
    // components of the first class pointing at freed descriptions.
    TypeInfo& add(const std::string& name, std::type_index type, std::string source);
    template <class T, class Fn>
    void add_type(const std::string& name, std::string source, Fn&& describe);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

    // Shared static values that QA tools read by name ("walls.day").
    void add_static(std::string name, std::function<double()> read, std::string source);
    const std::function<double()>* find_static(std::string_view name) const;

    // A folder's registration function asks this first: true only on the first call for that
    // folder, so that folders may register the folders they build on.
    bool first_time(std::string_view folder);

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
    std::map<std::type_index, TypeInfo*> by_type_;
    struct Static {
        std::function<double()> read;
        std::string source;
    };
    std::map<std::string, Static, std::less<>> statics_;
    std::vector<std::string> folders_;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V> TypeBuilder& field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            static_cast<T&>(c).*member = FieldReader<V>::read(j, ctx);
        };
        if constexpr (RefFields<V>::kAny) {
            f.remap = [member](Component& c, const RefRemap& m) {
                RefFields<V>::remap(static_cast<T&>(c).*member, m);
            };
        }
        info_.fields.emplace(std::move(name), std::move(f));
        return *this;
    }
    TypeBuilder& handler(std::string name, void (T::*method)()) {
        info_.handlers.emplace(
            name,
            HandlerInfo{name, false, false,
                        [method](Component& c, int) { (static_cast<T&>(c).*method)(); }, method});
        return *this;
    }
    TypeBuilder& handler(std::string name, void (T::*method)(int), bool takes_scene = false) {
        info_.handlers.emplace(name, HandlerInfo{name, true, takes_scene,
                                                 [method](Component& c, int arg) {
                                                     (static_cast<T&>(c).*method)(arg);
                                                 },
                                                 method});
        return *this;
    }
    // A handler whose argument is a scene index: a binding to a scene the game lacks is a
    // DataError at load rather than a button that does nothing when tapped.
    TypeBuilder& scene_handler(std::string name, void (T::*method)(int)) {
        return handler(std::move(name), method, true);
    }

private:
    TypeInfo& info_;
};

template <class T, class Fn>
void Registry::add_type(const std::string& name, std::string source, Fn&& describe) {
    TypeInfo& info = add(name, typeid(T), std::move(source));
    info.create = [] { return std::make_unique<T>(); };
    info.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    TypeBuilder<T> builder(info);
    describe(builder);
}

template <class T> const HandlerInfo* Component::registered(void (T::*handler)()) const {
    static_assert(std::is_base_of_v<Component, T>, "a delayed call names a component's member");
    const HandlerInfo* h = type_ != nullptr ? type_->handler(handler) : nullptr;
    if (h == nullptr) {
        log_unregistered_handler();
    }
    return h;
}

template <class T> void Component::invoke(void (T::*handler)(), float seconds) {
    invoke(registered(handler), seconds);
}

template <class T> void Component::cancel_invoke(void (T::*handler)()) {
    if (const HandlerInfo* h = registered(handler)) {
        cancel_invoke(h->name);
    }
}

template <class T> bool Component::is_invoking(void (T::*handler)()) const {
    const HandlerInfo* h = registered(handler);
    return h != nullptr && is_invoking(h->name);
}

// In a class's own file, at the namespace scope of its folder's registration function.
#define NM_REGISTER(Type, ...) NM_REGISTER_NAMED(Type, #Type, __VA_ARGS__)

#define NM_REGISTER_NAMED(Type, Name, ...)                                                         \
    void nm_register_##Type(::nm::Registry& registry) {                                            \
        registry.add_type<Type>(Name, #Type " in " __FILE__, __VA_ARGS__);                         \
    }                                                                                              \
    static_assert(true, "")

// In a folder's registration function: adds a class described with NM_REGISTER.
#define NM_ADD_TYPE(registry, Type)                                                                \
    void nm_register_##Type(::nm::Registry&);                                                      \
    nm_register_##Type(registry)

// Field readers for the types that scene files can set.
template <> struct FieldReader<float> {
    static float read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<double> {
    static double read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<int> {
    static int read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<bool> {
    static bool read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<std::string> {
    static std::string read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<Vec2> {
    static Vec2 read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<Vec3> {
    static Vec3 read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<Vec4> {
    static Vec4 read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<Ref<Object>> {
    static Ref<Object> read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<HandlerBinding> {
    static HandlerBinding read(const nlohmann::json& j, FieldContext& ctx);
};
// A reference to a component: the named object's first component of that class.
template <class C> struct FieldReader<Ref<C>> {
    static Ref<C> read(const nlohmann::json& j, FieldContext& ctx) {
        Object* o = FieldReader<Ref<Object>>::read(j, ctx);
        if (o == nullptr) {
            return {};
        }
        C* c = o->get_component<C>();
        if (c == nullptr) {
            ctx.fail("object \"" + o->name() + "\" has no component of the referenced type");
        }
        return c;
    }
};
template <class V> struct FieldReader<std::vector<V>> {
    static std::vector<V> read(const nlohmann::json& j, FieldContext& ctx) {
        if (!j.is_array()) {
            ctx.fail("expected a list");
        }
        std::vector<V> out;
        out.reserve(j.size());
        for (const auto& item : j) {
            out.push_back(FieldReader<V>::read(item, ctx));
        }
        return out;
    }
};
// Enumerations are stored as their integer values.
template <class E> struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E read(const nlohmann::json& j, FieldContext& ctx) {
        return static_cast<E>(FieldReader<int>::read(j, ctx));
    }
};

} // namespace nm
