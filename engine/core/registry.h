#pragma once
// Component classes registered by the name that scene files use, with their fields and their
// public handlers by name. Registration happens once per class, in the class's own file:
//
//   NM_REGISTER(walls, [](auto& t) { t.field("skyDay", &walls::skyDay); });

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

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
    std::function<void(Component&, int)> call;
};

// A handler of a component resolved at load: what a button press or a delayed call runs.
struct HandlerBinding {
    Component* target = nullptr;
    const HandlerInfo* handler = nullptr;
    int arg = 0;
    void operator()() const {
        if (target != nullptr && handler != nullptr) {
            handler->call(*target, arg);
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

protected:
    virtual std::string locate(const std::string& message) const = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, HandlerInfo, std::less<>> handlers;

    const HandlerInfo* handler(std::string_view n) const;
};

// Reading one field value from JSON; specialised per supported field type.
template <class T, class Enable = void> struct FieldReader;

class Registry {
public:
    static Registry& instance();

    TypeInfo& add(const std::string& name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

    // Shared static values that QA tools read by name ("walls.day").
    void add_static(std::string name, std::function<double()> read);
    const std::function<double()>* find_static(std::string_view name) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
    std::map<std::type_index, TypeInfo*> by_type_;
    std::map<std::string, std::function<double()>, std::less<>> statics_;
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
        info_.fields.emplace(std::move(name), std::move(f));
        return *this;
    }
    TypeBuilder& handler(std::string name, void (T::*method)()) {
        info_.handlers.emplace(name, HandlerInfo{name, false, [method](Component& c, int) {
                                                     (static_cast<T&>(c).*method)();
                                                 }});
        return *this;
    }
    TypeBuilder& handler(std::string name, void (T::*method)(int)) {
        info_.handlers.emplace(name, HandlerInfo{name, true, [method](Component& c, int arg) {
                                                     (static_cast<T&>(c).*method)(arg);
                                                 }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T> struct Registration {
    template <class Fn> Registration(const std::string& name, Fn&& describe) {
        TypeInfo& info = Registry::instance().add(name, typeid(T));
        info.create = [] { return std::make_unique<T>(); };
        info.clone = [](const Component& c) {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
        TypeBuilder<T> builder(info);
        describe(builder);
    }
};

// Registers a shared static value for QA tools.
struct StaticRegistration {
    StaticRegistration(std::string name, std::function<double()> read) {
        Registry::instance().add_static(std::move(name), std::move(read));
    }
};

#define NM_REGISTER(Type, ...)                                                                     \
    static const ::nm::Registration<Type> nm_registration_##Type {                                 \
#Type, __VA_ARGS__                                                                         \
    }

#define NM_REGISTER_NAMED(Type, Name, ...)                                                         \
    static const ::nm::Registration<Type> nm_registration_##Type {                                 \
        Name, __VA_ARGS__                                                                          \
    }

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
template <> struct FieldReader<Object*> {
    static Object* read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<HandlerBinding> {
    static HandlerBinding read(const nlohmann::json& j, FieldContext& ctx);
};
// A reference to a component: the named object's first component of that class.
template <class C> struct FieldReader<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static C* read(const nlohmann::json& j, FieldContext& ctx) {
        Object* o = FieldReader<Object*>::read(j, ctx);
        if (o == nullptr) {
            return nullptr;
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
