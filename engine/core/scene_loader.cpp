/*
 * Loads a scene in two passes. The first walks the scene file and its includes depth first,
 * creating objects, setting their transforms and attaching components, and queues each component's
 * JSON in pending_. The second sets the queued fields, by which time a field may name an object
 * from anywhere in the scene. current_file_ and where_ follow the reading position through both
 * passes, and locate() turns them into the prefix of an error message. A load that throws leaves
 * the objects made so far in the scene.
 */
#include "engine/core/scene_loader.h"

#include "engine/core/json_file.h"
#include "engine/core/registry.h"

#include <optional>

namespace nm {

namespace {

using nlohmann::json;

// One check for the whole process, shared by all loads. As a function-local static it is built on
// first use, so it can be set during static initialisation too.
std::function<void(const json&)>& environment_check() {
    static std::function<void(const json&)> check;
    return check;
}

const json kEmptyList = json::array();

// The entry under `key`, or an empty list: read in place, never copied.
const json& list_at(const json& o, const char* key) {
    const auto found = o.find(key);
    // Both branches are const json lvalues, so this yields a reference and no temporary. That
    // matters because pending_ keeps pointers to elements of these lists. A value that is present
    // but not a list comes back as it is, and the caller must check it.
    return found == o.end() ? kEmptyList : *found;
}

class Loader final : public FieldContext {
public:
    Loader(Scene& scene, std::filesystem::path file, const SceneCatalogue* catalogue)
        : scene_(scene), file_(std::move(file)), catalogue_(catalogue) {}

    void load() {
        // docs_ holds pointers, so when an include makes the vector grow, the documents stay put
        // and doc and the queued data pointers remain valid.
        const json& doc = *docs_.emplace_back(
            std::make_unique<const json>(read_json_file(file_, "a scene file")));
        where_ = "";
        if (!doc.is_object()) {
            fail("the file must hold a JSON object");
        }
        if (const auto key = unknown_key(doc, {"name", "environment", "objects", "templates"})) {
            fail("unknown entry " + text_excerpt(*key));
        }
        if (doc.contains("name") && !doc["name"].is_string()) {
            fail("\"name\" must be a string, got " + json_excerpt(doc["name"]));
        }
        take_environment(doc);
        create_list(list_at(doc, "objects"), nullptr, file_);
        // Templates hang under an inactive root, which makes them inactive in the hierarchy
        // whatever their own "active" says. Scene::find passes over them, while object_named()
        // still reaches them through find_any.
        if (doc.contains("templates")) {
            Object& root = scene_.create_object("Templates");
            root.set_active(false);
            create_list(doc["templates"], &root, file_);
        }
        // Each queued item brings back its own file and object, since the trackers have moved on
        // to the last thing read.
        for (auto& p : pending_) {
            where_ = p.where;
            current_file_ = p.file;
            set_fields(*p.component, *p.data);
        }
    }

    // Inactive objects and templates count too. If several objects share the name, the first in
    // scene order is taken.
    Object& object_named(std::string_view name) override {
        Object* o = scene_.find_any(name);
        if (o == nullptr) {
            fail("no object named " + text_excerpt(name));
        }
        return *o;
    }

    const json& environment() const override { return scene_.environment(); }
    // Without a catalogue there is nothing to check against, so any index is accepted.
    bool has_scene(int index) const override {
        return catalogue_ == nullptr || catalogue_->find(index) != nullptr;
    }

    std::string locate(const std::string& message) const override {
        return current_file_.string() + ": " + (where_.empty() ? "" : where_ + ": ") + message;
    }

private:
    // where and file are copies, taken when the component was attached; data points into a
    // document owned by docs_.
    struct PendingFields {
        Component* component;
        const json* data;
        std::string where;
        std::filesystem::path file;
    };

    // file may be current_file_ itself, as when create() descends into children, so the old value
    // is copied before the assignment.
    void create_list(const json& list, Object* parent, const std::filesystem::path& file) {
        const auto saved = current_file_;
        current_file_ = file;
        if (!list.is_array()) {
            fail("\"objects\" must be a list");
        }
        for (const auto& entry : list) {
            if (entry.is_object() && entry.contains("include")) {
                // The part's objects take the place of the include entry: same parent, and scene
                // order as if they were written here.
                include(entry, parent);
            } else {
                create(entry, parent);
            }
        }
        current_file_ = saved;
    }

    void include(const json& entry, Object* parent) {
        where_ = "";
        if (!entry["include"].is_string()) {
            fail("\"include\" must name a file");
        }
        if (const auto key = unknown_key(entry, {"include"})) {
            fail("include " + json_excerpt(entry["include"]) + ": unknown entry " +
                 text_excerpt(*key));
        }
        // Relative to the file that holds the include, not to the main scene file.
        const auto path = current_file_.parent_path() / entry["include"].get<std::string>();
        // Counts nesting, not includes in total, as it is lowered again once the part is done.
        // Eight levels pass and the ninth fails, which also stops a part that includes itself.
        if (++include_depth_ > 8) {
            fail("includes nested too deeply at \"" + path.string() + "\"");
        }
        // Kept: the components' fields are set from it once every object exists.
        const json& doc =
            *docs_.emplace_back(std::make_unique<const json>(read_json_file(path, "a scene part")));
        if (!doc.is_object() || !doc.contains("objects")) {
            // Thrown directly with the part's path, because current_file_ still names the
            // including file at this point.
            throw DataError(path.string() + ": an included file must hold {\"objects\": [...]}");
        }
        if (const auto key = unknown_key(doc, {"objects", "environment"})) {
            throw DataError(path.string() + ": unknown entry " + text_excerpt(*key));
        }
        const auto saved = current_file_;
        // Switched for this call so that an error, and environment_from_, name the part.
        // create_list() then makes the same switch for itself.
        current_file_ = path;
        take_environment(doc);
        current_file_ = saved;
        create_list(doc["objects"], parent, path);
        --include_depth_;
    }

    // The environment of the file being read, checked now, so that a bad entry stops the load.
    void take_environment(const json& doc) {
        if (!doc.contains("environment")) {
            return;
        }
        where_ = "";
        if (environment_from_) {
            fail("a second \"environment\"; the first is in " + environment_from_->string());
        }
        const json& env = doc["environment"];
        if (!env.is_object()) {
            fail("\"environment\" must be an object");
        }
        if (const auto& check = environment_check()) {
            try {
                // The check knows nothing of files, so its message is passed through fail() like
                // the loader's own errors.
                check(env);
            } catch (const DataError& e) {
                fail(e.what());
            }
        }
        // Reached after the check, so a refused environment does not replace the scene's.
        // Component fields are set later still, so environment() gives them the final one even if
        // it came from the last include.
        scene_.set_environment(env);
        environment_from_ = current_file_;
    }

    void create(const json& o, Object* parent) {
        where_ = "";
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) {
            fail("every object needs a \"name\" string, got " + json_excerpt(o));
        }
        Object& obj = scene_.create_object(o["name"].get<std::string>(), parent);
        // Set before the remaining checks, so that their errors name the object.
        where_ = "object " + text_excerpt(obj.name());
        if (const auto key = unknown_key(o, {"name", "tag", "active", "position", "rotation",
                                             "scale", "components", "children"})) {
            fail("unknown entry " + text_excerpt(*key));
        }
        if (o.contains("tag")) {
            obj.set_tag(FieldReader<std::string>::read(o["tag"], *this));
        }
        if (o.contains("position")) {
            obj.transform().set_local_position(FieldReader<Vec3>::read(o["position"], *this));
        }
        if (o.contains("rotation")) {
            obj.transform().set_local_euler_angles(FieldReader<Vec3>::read(o["rotation"], *this));
        }
        if (o.contains("scale")) {
            obj.transform().set_local_scale(FieldReader<Vec3>::read(o["scale"], *this));
        }
        if (o.contains("active")) {
            obj.set_active(FieldReader<bool>::read(o["active"], *this));
        }
        const json& components = list_at(o, "components");
        if (!components.is_array()) {
            fail("\"components\" must be a list");
        }
        for (const auto& c : components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                fail("every component needs a \"type\" string");
            }
            const std::string type = c["type"].get<std::string>();
            const TypeInfo* info = Registry::instance().find(type);
            if (info == nullptr) {
                fail("unknown component type " + text_excerpt(type));
            }
            Component& comp = obj.attach(info->create());
            // The component keeps its default values until the second pass; here its JSON is just
            // remembered by address.
            pending_.push_back({&comp, &c, where_, current_file_});
        }
        if (o.contains("children")) {
            const std::string saved = where_;
            create_list(o["children"], &obj, current_file_);
            where_ = saved;
        }
    }

    // "type" and "enabled" are handled here for every component; any other key must be among the
    // registered fields of its type.
    void set_fields(Component& comp, const json& c) {
        const TypeInfo& info = *comp.type();
        where_ += ": component \"" + info.name + "\"";
        // nlohmann::json keeps object keys sorted, so fields are set in alphabetical order, not
        // file order. A setter must not count on another field having been set because it is
        // written earlier.
        for (const auto& [key, value] : c.items()) {
            if (key == "type") {
                continue;
            }
            if (key == "enabled") {
                comp.set_enabled(FieldReader<bool>::read(value, *this));
                continue;
            }
            auto it = info.fields.find(key);
            if (it == info.fields.end()) {
                fail("unknown field " + text_excerpt(key));
            }
            const std::string saved = where_;
            where_ += ": field \"" + key + "\"";
            it->second.set(comp, value, *this);
            where_ = saved;
        }
    }

    Scene& scene_;
    std::filesystem::path file_;
    const SceneCatalogue* catalogue_;
    // Initialised from file_, so it must stay declared after it. Errors raised before the first
    // list is read then name the scene file.
    std::filesystem::path current_file_ = file_;
    std::string where_;
    int include_depth_ = 0;
    std::optional<std::filesystem::path> environment_from_;
    std::vector<PendingFields> pending_;
    // The parsed files, alive until the pending fields are set.
    std::vector<std::unique_ptr<const json>> docs_;
};

} // namespace

void set_environment_check(std::function<void(const json& environment)> check) {
    // Replaces the previous check for later loads; an empty function turns checking off.
    environment_check() = std::move(check);
}

void load_scene_file(Scene& scene, const std::filesystem::path& file,
                     const SceneCatalogue* catalogue) {
    // The parsed documents go away with this temporary, so a field setter that wants to keep JSON
    // must copy it.
    Loader(scene, file, catalogue).load();
}

} // namespace nm
