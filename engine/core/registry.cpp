/*
 * Keeps the process-wide tables of component types, static readers and visited folders, and turns
 * JSON values into typed fields. Registration fills the tables first; a load then finds a type by
 * name, and the setters its builder stored call the readers here with the scene's FieldContext. A
 * reader either returns a checked value or throws through ctx.fail, which never returns, so the
 * code after each check can rely on it. Button bindings join both halves: they resolve an object
 * through the context and a handler through the type's table.
 */
#include "engine/core/registry.h"

#include "engine/core/json_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nm {

// The pointer leads into the map's own node, so it stays valid while other handlers are added;
// bindings keep it for later calls.
const HandlerInfo* TypeInfo::handler(std::string_view n) const {
    auto it = handlers.find(n);
    return it != handlers.end() ? &it->second : nullptr;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

// Returns an entry with only its name, source and type set; add_type then fills in create, clone,
// fields and handlers. The duplicate check comes first, so a refused name leaves both maps as they
// were.
TypeInfo& Registry::add(const std::string& name, std::type_index type, std::string source) {
    if (const TypeInfo* first = find(name)) {
        throw DataError("type \"" + name + "\" is registered twice: by " + first->source +
                        " and by " + source);
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->source = std::move(source);
    info->type = type;
    // Taken before the move below empties `info`; the TypeInfo itself stays at the same heap
    // address.
    TypeInfo& ref = *info;
    types_[name] = std::move(info);
    by_type_[type] = &ref;
    return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it != types_.end() ? it->second.get() : nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it != by_type_.end() ? it->second : nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : types_) {
        out.push_back(info.get());
    }
    return out;
}

void Registry::add_static(std::string name, std::function<double()> read, std::string source) {
    if (auto it = statics_.find(name); it != statics_.end()) {
        throw DataError("static \"" + name + "\" is registered twice: by " + it->second.source +
                        " and by " + source);
    }
    statics_.emplace(std::move(name), Static{std::move(read), std::move(source)});
}

const std::function<double()>* Registry::find_static(std::string_view name) const {
    auto it = statics_.find(name);
    return it != statics_.end() ? &it->second.read : nullptr;
}

// The folder is recorded before its caller registers anything, so two folders that register each
// other stop at the second visit instead of recursing forever.
bool Registry::first_time(std::string_view folder) {
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) {
        return false;
    }
    folders_.emplace_back(folder);
    return true;
}

namespace {

double number(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_number()) {
        ctx.fail("expected a number, got " + json_excerpt(j));
    }
    return j.get<double>();
}

// Floats are what the engine stores; a larger number would become infinity.
float float_number(const nlohmann::json& j, FieldContext& ctx) {
    const double v = number(j, ctx);
    // Compared as a double, before narrowing: 1e39 is refused, while a tiny value such as 1e-50
    // passes and becomes 0.
    if (std::abs(v) > double(std::numeric_limits<float>::max())) {
        ctx.fail("number out of range: " + json_excerpt(j));
    }
    return static_cast<float>(v);
}

template <int N> glm::vec<N, float> vector(const nlohmann::json& j, FieldContext& ctx) {
    // The length must match exactly: [1, 2] is refused for a Vec3 rather than padded with a zero.
    if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
        ctx.fail("expected a list of " + std::to_string(N) + " numbers, got " + json_excerpt(j));
    }
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        v[i] = float_number(j[static_cast<std::size_t>(i)], ctx);
    }
    return v;
}

} // namespace

float FieldReader<float>::read(const nlohmann::json& j, FieldContext& ctx) {
    return float_number(j, ctx);
}

double FieldReader<double>::read(const nlohmann::json& j, FieldContext& ctx) {
    return number(j, ctx);
}

int FieldReader<int>::read(const nlohmann::json& j, FieldContext& ctx) {
    // The JSON library holds 2.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (!j.is_number_integer()) {
        ctx.fail("expected a whole number, got " + json_excerpt(j));
    }
    const auto v = j.get<long long>();
    // Checked at the wider type, so 3000000000 is reported instead of wrapping to a negative int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ctx.fail("number out of range: " + json_excerpt(j));
    }
    return static_cast<int>(v);
}

bool FieldReader<bool>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_boolean()) {
        ctx.fail("expected true or false, got " + json_excerpt(j));
    }
    return j.get<bool>();
}

std::string FieldReader<std::string>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.fail("expected a string, got " + json_excerpt(j));
    }
    return j.get<std::string>();
}

Vec2 FieldReader<Vec2>::read(const nlohmann::json& j, FieldContext& ctx) {
    return vector<2>(j, ctx);
}

Vec3 FieldReader<Vec3>::read(const nlohmann::json& j, FieldContext& ctx) {
    return vector<3>(j, ctx);
}

Vec4 FieldReader<Vec4>::read(const nlohmann::json& j, FieldContext& ctx) {
    return vector<4>(j, ctx);
}

Ref<Object> FieldReader<Ref<Object>>::read(const nlohmann::json& j, FieldContext& ctx) {
    // Null is the way to leave a reference empty; a name that matches no object throws.
    if (j.is_null()) {
        return {};
    }
    if (!j.is_string()) {
        ctx.fail("expected an object name, got " + json_excerpt(j));
    }
    return &ctx.object_named(j.get<std::string>());
}

HandlerBinding FieldReader<HandlerBinding>::read(const nlohmann::json& j, FieldContext& ctx) {
    // {"object": "Menu", "handler": "functional.Play", "arg": 1}
    if (!j.is_object() || !j.contains("object") || !j.contains("handler")) {
        ctx.fail(R"(expected {"object": NAME, "handler": "Class.method"}, got )" + json_excerpt(j));
    }
    // A misspelt "arg" is thus reported instead of leaving the argument at 0.
    if (const auto key = unknown_key(j, {"object", "handler", "arg"})) {
        ctx.fail("unknown entry " + text_excerpt(*key) +
                 R"( (expected "object", "handler", "arg"))");
    }
    Object& target = ctx.object_named(FieldReader<std::string>::read(j["object"], ctx));
    const std::string full = FieldReader<std::string>::read(j["handler"], ctx);
    // Splits at the first dot: "functional.Play" gives class "functional" and method "Play".
    const auto dot = full.find('.');
    if (dot == std::string::npos) {
        ctx.fail("handler " + text_excerpt(full) + " must be written Class.method");
    }
    const std::string cls = full.substr(0, dot);
    const std::string method = full.substr(dot + 1);
    // The first component of the named class decides; a handler it lacks is an error at once,
    // without trying later components.
    for (const auto& c : target.components()) {
        if (c->type() != nullptr && c->type()->name == cls) {
            const HandlerInfo* h = c->type()->handler(method);
            if (h == nullptr) {
                ctx.fail("class " + text_excerpt(cls) + " has no handler " + text_excerpt(method));
            }
            HandlerBinding b{c.get(), h, 0};
            if (j.contains("arg")) {
                if (!h->takes_int) {
                    ctx.fail("handler " + text_excerpt(full) + " takes no argument");
                }
                b.arg = FieldReader<int>::read(j["arg"], ctx);
            }
            // Runs after "arg" is read, so a scene handler bound without one is checked as scene
            // 0.
            if (h->takes_scene && !ctx.has_scene(b.arg)) {
                ctx.fail("handler " + text_excerpt(full) + ": the game has no scene " +
                         std::to_string(b.arg));
            }
            return b;
        }
    }
    ctx.fail("object " + text_excerpt(target.name()) + " has no component " + text_excerpt(cls));
}

} // namespace nm
