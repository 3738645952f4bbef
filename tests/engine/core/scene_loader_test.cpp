// Scene files: every field type, every kind of error, and loads now, at frame end and async.

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_types.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nm {
namespace {

using test::journal;

class Target : public Behaviour {
public:
    // -1 means that no handler has run. poke stores 0 and poke_with stores its argument, so the
    // value tells which handler ran and with what.
    int last = -1;
    void poke() { last = 0; }
    void poke_with(int n) { last = n; }
};

// The method poke_with is registered twice. As "poke_with" it takes a plain number; as "open", a
// scene handler, its argument is treated as a scene index and is checked against the catalogue
// while the file loads.
NM_TEST_TYPE(Target, [](auto& t) {
    t.handler("poke", &Target::poke)
        .handler("poke_with", &Target::poke_with)
        .scene_handler("open", &Target::poke_with);
});

// One field of every kind a scene file can set.
class Fields : public Behaviour {
public:
    // The defaults differ from the values that SetsEveryFieldType writes, so a field that the
    // loader skips fails its check there.
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0.0f};
    Ref<Object> target;
    // A scene file writes this just like target, as the name of an object. The loader then takes
    // the Target component of that object, and an object without one is an error, as the case
    // component_missing expects.
    Ref<Target> other;
    std::vector<std::string> names;
    std::vector<Ref<Object>> refs;
    // A binding is written as an object name plus "Class.handler", with "arg" only for a handler
    // that takes a number. Calling the field runs the bound handler.
    HandlerBinding on_click;
    HandlerBinding on_pick;
};

// These strings are the keys a scene file may use. A key that is not registered stops the load, so
// a field added to the class can't be set from a file until it is listed here as well.
NM_TEST_TYPE(Fields, [](auto& t) {
    t.field("speed", &Fields::speed)
        .field("count", &Fields::count)
        .field("flag", &Fields::flag)
        .field("label", &Fields::label)
        .field("offset", &Fields::offset)
        .field("target", &Fields::target)
        .field("other", &Fields::other)
        .field("names", &Fields::names)
        .field("refs", &Fields::refs)
        .field("on_click", &Fields::on_click)
        .field("on_pick", &Fields::on_pick);
});

// Logs its updates and can request a load from inside update.
class Stage : public Behaviour {
public:
    std::string label;
    // A negative value means no request; 0 or more is the index of the scene to load in the next
    // update.
    int load_on_update = -1;
    bool async = false;
    // This one is not registered as a field, so it is set from code and not from a scene file.
    bool tick_on_destroy = false;
    // Both results are static because the Stage that writes them is destroyed with its scene
    // before the test reads them.
    static inline int written_after_load = 0;
    static inline bool found_after_load = false;

    void update() override {
        // The entry carries the frame number, for example "Old.update@2", so a test can tell in
        // which frame a scene still ran.
        journal().push_back(label + ".update@" + std::to_string(Time::frame_count()));
        if (load_on_update >= 0) {
            // The index is reset before the request is made. With an async load the old scene gets
            // another update in the next frame, and a value left in place would request the load
            // again there.
            const int index = std::exchange(load_on_update, -1);
            if (async) {
                SceneManager::load_scene_async(index);
            } else {
                SceneManager::load_scene(index);
            }
            // This runs after the request but inside the same update. Finding its own object by
            // name shows that the request has not torn the scene down yet, and reaching the next
            // line shows that the handler is not cut off.
            found_after_load = find(object().name()) == &object();
            written_after_load = 42;
        }
    }
    void late_update() override {
        journal().push_back(label + ".late_update@" + std::to_string(Time::frame_count()));
    }
    void on_destroy() override {
        if (tick_on_destroy) {
            // This queues a call while the object is being destroyed, which is the latest moment
            // at which the old scene can add work to the scheduler.
            invoke("tick", 0.01f);
        }
    }
    void tick() { journal().push_back(label + ".tick"); }
};

NM_TEST_TYPE(Stage, [](auto& t) {
    t.field("label", &Stage::label)
        .field("load_on_update", &Stage::load_on_update)
        .field("async", &Stage::async)
        .handler("tick", &Stage::tick);
});

// Holder comes first in the file but names Button and Kid, which are created later. References can
// therefore only be resolved once the objects of the whole file exist.
TEST(SceneLoader, SetsEveryFieldType) {
    test::ScratchFolder folder;
    const auto file = folder.write("fields.json", R"({
      "name": "Fields",
      "environment": {"sky": "night"},
      "objects": [
        {"name": "Holder", "tag": "Keeper", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "Fields", "speed": 2.5, "count": -7, "flag": true,
                         "label": "hello", "offset": [0.5, -1, 4], "target": "Button",
                         "other": "Button", "names": ["a", "b", "c"],
                         "refs": ["Button", "Holder", "Kid"],
                         "on_click": {"object": "Button", "handler": "Target.poke"},
                         "on_pick": {"object": "Button", "handler": "Target.poke_with",
                                     "arg": 3}}],
         "children": [{"name": "Kid", "active": false, "position": [1, 0, 0]}]},
        {"name": "Button", "components": [{"type": "Target"}, {"type": "Fields", "enabled": false}]}
      ]})");
    Scene scene("Fields", 0);
    load_scene_file(scene, file);

    Object* holder = scene.find("Holder");
    Object* button = scene.find("Button");
    // Kid is inactive, so it is looked up with find_any and not with find as the active objects
    // are.
    Object* kid = scene.find_any("Kid");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(holder->tag(), "Keeper");
    EXPECT_EQ(holder->transform().local_scale(), (Vec3{2, 2, 2}));
    EXPECT_NEAR(holder->transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(kid->parent(), holder);
    EXPECT_FALSE(kid->active_self());
    // Kid's local (1, 0, 0) is scaled by 2 to (2, 0, 0), and the yaw of 90 degrees turns that to
    // (0, 0, -2). Added to Holder's position (1, 2, 3) it gives z = 3 - 2 = 1, so the check covers
    // scale, rotation and translation together.
    EXPECT_NEAR(kid->transform().position().z, 1.0f, 1e-4f) << "(2, 0, 0) yawed right";
    EXPECT_EQ(scene.environment().value("sky", ""), "night");

    auto* f = holder->get_component<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->count, -7);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->label, "hello");
    EXPECT_EQ(f->offset, (Vec3{0.5f, -1, 4}));
    EXPECT_EQ(f->target, button);
    // The file says only "Button"; the loader has turned the name into that object's Target
    // component.
    EXPECT_EQ(f->other, button->get_component<Target>());
    EXPECT_EQ(f->names, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(f->refs.size(), 3u);
    // The list keeps the order of the file and may hold the owner itself as well as an inactive
    // object.
    EXPECT_EQ(f->refs[0], button);
    EXPECT_EQ(f->refs[1], holder);
    EXPECT_EQ(f->refs[2], kid);

    auto* t = button->get_component<Target>();
    // The value goes from -1 to 0 through poke and then to 3 through poke_with, so each binding is
    // seen to run its own handler, the second one with the "arg" from the file.
    f->on_click();
    EXPECT_EQ(t->last, 0);
    f->on_pick();
    EXPECT_EQ(t->last, 3);
    // "enabled" is accepted although Fields does not register it: it belongs to the component
    // entry and not to the class.
    EXPECT_FALSE(button->get_component<Fields>()->enabled());
}

// An include entry stands in a list of children like an ordinary object. The objects of the part
// become children of the object that holds the list, and their names can be used from the
// including file.
TEST(SceneLoader, IncludedPartsLandWhereTheyAreIncluded) {
    test::ScratchFolder folder;
    folder.write("parts/lamp.json",
                 R"({"objects": [{"name": "Lamp", "components": [{"type": "Target"}]}]})");
    const auto file = folder.write("main.json", R"({"objects": [
        {"name": "Room", "children": [{"include": "parts/lamp.json"}]},
        {"name": "Switch", "components": [{"type": "Fields",
            "on_click": {"object": "Lamp", "handler": "Target.poke"}}]}]})");
    Scene scene("main", 0);
    load_scene_file(scene, file);
    Object* lamp = scene.find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->parent(), scene.find("Room"));
    auto* f = scene.find("Switch")->get_component<Fields>();
    // Switch is in main.json and Lamp in the part, so the binding only works if names are resolved
    // across both files.
    f->on_click();
    EXPECT_EQ(lamp->get_component<Target>()->last, 0);
}

// The main file has no environment of its own, so the one from the included part becomes the
// scene's. The check sees it during the load, and its error is reported under the path of the file
// that holds the environment.
TEST(SceneLoader, TheEnvironmentComesFromTheFileOrAPartAndIsCheckedAtLoad) {
    test::ScratchFolder folder;
    folder.write("parts/backdrop.json",
                 R"({"environment": {"sky": "dusk"}, "objects": [{"name": "Wall"}]})");
    const auto file = folder.write("main.json", R"({"objects": [
        {"name": "Stage", "children": [{"include": "parts/backdrop.json"}]}]})");
    std::vector<std::string> checked;
    // The check stays installed beyond this test until it is replaced, and it refers to the local
    // list by reference. It must therefore be cleared before the function ends.
    set_environment_check([&](const nlohmann::json& env) {
        checked.push_back(env.value("sky", ""));
        if (env.value("sky", "") == "dusk") {
            throw DataError("environment.sky: dusk is not allowed here");
        }
    });
    Scene refused("main", 0);
    try {
        load_scene_file(refused, file);
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        const std::string what = e.what();
        // The expected path is that of the part, not of main.json, so the message leads to the
        // file that has to be edited.
        EXPECT_NE(what.find((file.parent_path() / "parts/backdrop.json").string() +
                            ": environment.sky: dusk"),
                  std::string::npos)
            << what;
    }
    // An empty function removes the check. The same file that was refused above then loads.
    set_environment_check({});
    // A new Scene is used, so nothing created by the refused load can satisfy the checks that
    // follow.
    Scene scene("main", 0);
    load_scene_file(scene, file);
    EXPECT_EQ(scene.environment().value("sky", ""), "dusk");
    EXPECT_NE(scene.find("Wall"), nullptr);
    // One entry in the list means that the check ran once in the first load and not at all in the
    // second.
    EXPECT_EQ(checked, std::vector<std::string>{"dusk"});
}

struct BadScene {
    // The name also becomes the scene's file name and the name of the test, so it has to be unique
    // and made of characters valid in both.
    std::string name;
    std::string text;
    // Each string must occur somewhere in the error text. "$FILE" and "$PART" stand for the paths
    // of the scene and of parts/broken.json, which are known only once the scratch folder exists.
    std::vector<std::string> mentions;
};

// GoogleTest calls this to print a parameter. Without it a failure would show the bytes of the
// struct and not the case's name.
void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

class SceneErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneErrors, NameTheFileAndTheObject) {
    const auto& c = GetParam();
    test::ScratchFolder folder;
    // The parts are written for every case, whether it includes them or not. This one has a field
    // that Fields does not register, the next has an environment, and the last has an entry that a
    // part may not contain.
    folder.write("parts/broken.json",
                 R"({"objects": [{"name": "Shelf", "components": [{"type": "Fields",
                     "colour": 1}]}]})");
    folder.write("parts/backdrop.json", R"({"environment": {"sky": "dusk"}, "objects": []})");
    folder.write("parts/odd.json", R"({"objects": [], "templates": []})");
    const auto file = folder.write(c.name + ".json", c.text);
    Scene scene("bad", 0);
    try {
        load_scene_file(scene, file);
        FAIL() << "loaded without an error";
    } catch (const DataError& e) {
        const std::string message = e.what();
        for (const auto& m : c.mentions) {
            // The placeholders are replaced here; other strings are searched for as they stand.
            const std::string expected = m == "$FILE" ? file.string()
                                         : m == "$PART"
                                             ? (file.parent_path() / "parts/broken.json").string()
                                             : m;
            EXPECT_NE(message.find(expected), std::string::npos)
                << "\"" << expected << "\" missing from: " << message;
        }
    }
}

// The text is pasted between the brackets of the component list, so it may hold several components
// separated by commas. The second object, Other, has a Fields but no Target, and the cases
// component_missing and handler_class_absent depend on that.
std::string lamp_with(const std::string& component) {
    return R"({"objects": [{"name": "Lamp", "components": [)" + component +
           R"(]}, {"name": "Other", "components": [{"type": "Fields"}]}]})";
}

// About 20 KB of brackets, deep enough to overflow the stack of a recursive walk.
std::string nested(int depth) {
    // The brackets are the value of "names", a registered field, and they are balanced. The text
    // is therefore well-formed JSON, and depth is the only thing to reject it for.
    return R"({"objects": [{"name": "Deep", "components": [{"type": "Fields", "names": )" +
           std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}]}]}";
}

// Most cases change one thing in an otherwise valid scene. The number cases mark two limits: 1e400
// does not fit a double, so the JSON itself is refused and no object can be named, while 1e39 fits
// a double but exceeds the largest float, about 3.4e38, so the error names the object and the
// field. Errors inside a part are expected under the part's path, not under that of the including
// file.
INSTANTIATE_TEST_SUITE_P(
    SceneLoader, SceneErrors,
    ::testing::Values(
        BadScene{"unknown_type",
                 lamp_with(R"({"type": "NoSuchType"})"),
                 {"$FILE", "object \"Lamp\"", "NoSuchType"}},
        BadScene{"unknown_field",
                 lamp_with(R"({"type": "Fields", "sped": 1})"),
                 {"$FILE", "object \"Lamp\"", "Fields", "\"sped\""}},
        BadScene{"float_as_string",
                 lamp_with(R"({"type": "Fields", "speed": "fast"})"),
                 {"$FILE", "object \"Lamp\"", "\"speed\"", "number"}},
        BadScene{"int_as_fraction",
                 lamp_with(R"({"type": "Fields", "count": 1.5})"),
                 {"$FILE", "object \"Lamp\"", "\"count\""}},
        BadScene{"bool_as_number",
                 lamp_with(R"({"type": "Fields", "flag": 1})"),
                 {"$FILE", "object \"Lamp\"", "\"flag\""}},
        BadScene{"short_vector",
                 lamp_with(R"({"type": "Fields", "offset": [1, 2]})"),
                 {"$FILE", "object \"Lamp\"", "\"offset\""}},
        BadScene{"list_of_numbers",
                 lamp_with(R"({"type": "Fields", "names": ["a", 2]})"),
                 {"$FILE", "object \"Lamp\"", "\"names\""}},
        BadScene{"missing_object",
                 lamp_with(R"({"type": "Fields", "target": "Ghost"})"),
                 {"$FILE", "object \"Lamp\"", "\"target\"", "Ghost"}},
        BadScene{"missing_in_list",
                 lamp_with(R"({"type": "Fields", "refs": ["Other", "Ghost"]})"),
                 {"$FILE", "object \"Lamp\"", "\"refs\"", "Ghost"}},
        BadScene{"component_missing",
                 lamp_with(R"({"type": "Fields", "other": "Other"})"),
                 {"$FILE", "object \"Lamp\"", "\"other\"", "Other"}},
        BadScene{"unknown_handler",
                 lamp_with(R"({"type": "Target"}, {"type": "Fields",
                     "on_click": {"object": "Lamp", "handler": "Target.nope"}})"),
                 {"$FILE", "object \"Lamp\"", "\"on_click\"", "nope"}},
        BadScene{"handler_class_absent",
                 lamp_with(R"({"type": "Fields",
                     "on_click": {"object": "Other", "handler": "Target.poke"}})"),
                 {"$FILE", "object \"Lamp\"", "\"Other\"", "Target"}},
        BadScene{"handler_without_class",
                 lamp_with(R"({"type": "Target"}, {"type": "Fields",
                     "on_click": {"object": "Lamp", "handler": "poke"}})"),
                 {"$FILE", "object \"Lamp\"", "poke"}},
        BadScene{"arg_for_plain_handler",
                 lamp_with(R"({"type": "Target"}, {"type": "Fields",
                     "on_click": {"object": "Lamp", "handler": "Target.poke", "arg": 2}})"),
                 {"$FILE", "object \"Lamp\"", "Target.poke"}},
        BadScene{"unknown_object_entry",
                 R"({"objects": [{"name": "Lamp", "colour": "red"}]})",
                 {"$FILE", "object \"Lamp\"", "colour"}},
        BadScene{"bad_child_position",
                 R"({"objects": [{"name": "Lamp", "children": [{"name": "Bulb",
                     "position": [0, "up", 0]}]}]})",
                 {"$FILE", "object \"Bulb\""}},
        BadScene{"nameless_object", R"({"objects": [{"tag": "x"}]})", {"$FILE", "name"}},
        BadScene{"malformed_json", R"({"objects": [{"name": "Lamp",]})", {"$FILE", "JSON"}},
        BadScene{"field_error_in_included_part",
                 R"({"objects": [{"include": "parts/broken.json"}]})",
                 {"$PART", "object \"Shelf\"", "colour"}},
        BadScene{
            "missing_include", R"({"objects": [{"include": "parts/none.json"}]})", {"none.json"}},
        BadScene{"environment_in_file_and_part",
                 R"({"environment": {}, "objects": [{"include": "parts/backdrop.json"}]})",
                 {"backdrop.json: a second \"environment\"", "$FILE"}},
        BadScene{"part_with_unknown_entry",
                 R"({"objects": [{"include": "parts/odd.json"}]})",
                 {"odd.json: unknown entry \"templates\""}},
        BadScene{"environment_not_an_object",
                 R"({"environment": [1], "objects": []})",
                 {"$FILE", "\"environment\" must be an object"}},
        BadScene{"folder_included", R"({"objects": [{"include": "parts"}]})", {"parts", "folder"}},
        BadScene{"nested_too_deeply", nested(10000), {"$FILE", "nested deeper"}},
        BadScene{"number_beyond_double",
                 lamp_with(R"({"type": "Fields", "speed": 1e400})"),
                 {"$FILE", "not valid JSON"}},
        BadScene{"number_beyond_float",
                 lamp_with(R"({"type": "Fields", "speed": -1e39})"),
                 {"$FILE", "object \"Lamp\"", "\"speed\"", "out of range"}},
        BadScene{"vector_beyond_float",
                 lamp_with(R"({"type": "Fields", "offset": [0, 1e39, 0]})"),
                 {"$FILE", "object \"Lamp\"", "\"offset\"", "out of range"}},
        BadScene{"components_not_a_list",
                 R"({"objects": [{"name": "Lamp", "components": "Fields"}]})",
                 {"$FILE", "object \"Lamp\"", "\"components\" must be a list"}}),
    [](const auto& info) { return info.param.name; });

TEST(SceneLoader, ASceneIndexOfAButtonIsCheckedAtLoad) {
    test::ScratchFolder folder;
    // Two scenes make 0 and 1 the valid indexes. The loop tries the last valid one, the first one
    // past the end, and a negative one.
    const SceneCatalogue catalogue = folder.catalogue({"{}", "{}"});
    for (const int index : {1, 2, -1}) {
        const auto file = folder.write(
            "menu.json", lamp_with(R"({"type": "Target"}, {"type": "Fields", "on_click":
                {"object": "Lamp", "handler": "Target.open", "arg": )" +
                                   std::to_string(index) + "}}"));
        Scene scene("menu", 0);
        if (index == 1) {
            // The catalogue is passed as an extra argument because it holds the scenes that the
            // index is checked against. The other direct loads in these tests pass none.
            EXPECT_NO_THROW(load_scene_file(scene, file, &catalogue));
            continue;
        }
        try {
            load_scene_file(scene, file, &catalogue);
            ADD_FAILURE() << "loaded a button to scene " << index;
        } catch (const DataError& e) {
            const std::string message = e.what();
            // The error gives the file, the object, the field and the index, so a wrong button is
            // found at load and not when it is pressed.
            EXPECT_NE(message.find(file.string() + ": object \"Lamp\""), std::string::npos)
                << message;
            EXPECT_NE(message.find("field \"on_click\""), std::string::npos) << message;
            EXPECT_NE(message.find("no scene " + std::to_string(index)), std::string::npos)
                << message;
        }
    }
}

// Four places where a message could repeat text from the file are filled with 200000 characters: a
// value, a field name, an object's name, and the tag of an object whose name is not a string.
TEST(SceneLoader, EchoedValuesAreCutShort) {
    test::ScratchFolder folder;
    const std::string huge(200000, 'x');
    for (const std::string& text :
         {lamp_with(R"({"type": "Fields", "speed": ")" + huge + "\"}"),
          lamp_with(R"({"type": "Fields", ")" + huge + "\": 1}"),
          R"({"objects": [{"name": ")" + huge + R"(", "components": [{"type": "Nope"}]}]})",
          R"({"objects": [{"name": 1, "tag": ")" + huge + "\"}]}"}) {
        const auto file = folder.write("huge.json", text);
        Scene scene("huge", 0);
        try {
            load_scene_file(scene, file);
            ADD_FAILURE() << "loaded without an error";
        } catch (const DataError& e) {
            // The path may appear in full, so its length is added to the limit. The remaining 300
            // characters must hold the message and whatever is quoted from the file.
            EXPECT_LT(std::string(e.what()).size(), file.string().size() + 300) << e.what();
        }
    }
}

class SceneLoads : public ::testing::Test {
protected:
    // The journal and the two static results outlive a test, so entries of an earlier one would
    // otherwise be found by logged.
    SceneLoads() {
        journal().clear();
        Stage::written_after_load = 0;
        Stage::found_after_load = false;
    }
    // The label serves both as the object's name and as the prefix in the journal, so
    // stage_of("Old") and "Old.update@2" refer to the same Stage.
    static std::string stage(const std::string& label, const std::string& extra = "") {
        return R"({"objects": [{"name": ")" + label +
               R"(", "components": [{"type": "Stage", "label": ")" + label + "\"" + extra + "}]}]}";
    }
    // The reference is valid only until the scene is replaced; after a load the Stage has to be
    // looked up again.
    Stage& stage_of(const std::string& name) {
        Object* o = rt.scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->get_component<Stage>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.frame(1.0 / 60.0);
        }
    }
    bool logged(const std::string& entry) const {
        return std::find(journal().begin(), journal().end(), entry) != journal().end();
    }

    // The order of these members matters. The runtime's scene files are written into the folder,
    // so the folder is constructed first, and destruction in reverse order ends the runtime before
    // the folder and the context. In the catalogue index 0 is Old and index 1 is New.
    test::ScopedContext context;
    test::ScratchFolder folder;
    Runtime rt{folder.catalogue({stage("Old"), stage("New")})};
};

TEST_F(SceneLoads, LoadInUpdateFinishesTheHandlerAndTheFrame) {
    rt.load_scene_now(0);
    frames(1);
    // The request is armed between frames and made by the update of frame 2.
    stage_of("Old").load_on_update = 1;
    frames(1); // frame 2
    EXPECT_EQ(Stage::written_after_load, 42);
    EXPECT_TRUE(Stage::found_after_load) << "the old scene is intact inside the handler";
    EXPECT_TRUE(logged("Old.late_update@2")) << "the rest of the frame still runs";
    // By the time frame() returns the new scene is in place and nothing is left pending, so a
    // plain load takes effect at the end of the frame that requested it.
    EXPECT_EQ(rt.scene().index(), 1);
    EXPECT_FALSE(rt.load_pending());
    frames(1);
    // The frame counter carries on over the load: New runs first in frame 3, not in frame 1.
    EXPECT_TRUE(logged("New.update@3"));
}

TEST_F(SceneLoads, AsyncLoadCompletesAtTheEndOfTheNextFrame) {
    rt.load_scene_now(0);
    frames(1);
    // The reference is used only before the load completes, because the Stage is destroyed
    // together with the old scene.
    Stage& old = stage_of("Old");
    old.load_on_update = 1;
    old.async = true;
    frames(1); // frame 2: requested
    // In contrast to a plain load, the old scene is still current at the end of the requesting
    // frame and the load is still pending.
    EXPECT_EQ(rt.scene().index(), 0);
    EXPECT_TRUE(rt.load_pending());
    frames(1); // frame 3: the old scene still runs, then the new one replaces it
    EXPECT_TRUE(logged("Old.update@3"));
    EXPECT_TRUE(logged("Old.late_update@3"));
    EXPECT_EQ(rt.scene().index(), 1);
    frames(1);
    EXPECT_TRUE(logged("New.update@4"));
    // Once replaced, the old scene gets no further update, and the new one starts in the very next
    // frame.
    EXPECT_FALSE(logged("Old.update@4"));
}

enum class LoadKind { Now, EndOfFrame, Async };

// This adds a parameter to the SceneLoads fixture, so the same test body runs for each way of
// loading.
class LoadsDropPendingWork : public SceneLoads, public ::testing::WithParamInterface<LoadKind> {};

TEST_P(LoadsDropPendingWork, CallsAndRoutinesOfTheOldSceneAreGone) {
    // A scale other than 1 is set before the first load, so the check further down can tell a kept
    // scale from one that a load has reset.
    Time::set_time_scale(0.5f);
    rt.load_scene_now(0);
    frames(1);
    Stage& old = stage_of("Old");
    old.invoke("tick", 0.1f);
    // The Stage is passed as a parameter and not captured. The lambda object is gone at the end of
    // this statement while the routine is still suspended, so a capture would dangle after
    // co_await; parameters are stored in the coroutine itself.
    old.start_routine([](Stage& s) -> Routine {
        co_await wait_seconds(0.1f);
        s.tick();
    }(old));
    // Each kind gets as many frames as it needs to finish: none, one or two. Two frames are 1/30
    // s, well below the delay of 0.1 s, so neither tick falls due before the old scene is gone.
    switch (GetParam()) {
    case LoadKind::Now:
        rt.load_scene_now(1);
        break;
    case LoadKind::EndOfFrame:
        rt.load_scene(1);
        frames(1);
        break;
    case LoadKind::Async:
        rt.load_scene_async(1);
        frames(2);
        break;
    }
    ASSERT_EQ(rt.scene().index(), 1);
    // This is checked right after the load, before anything of the new scene is queued, so a count
    // above zero would be left-over work.
    EXPECT_EQ(rt.scheduler().size(), 0u);
    // 120 frames are 2 s, or 1 s at the scale of 0.5. That is ten times the delay, so a call that
    // had survived would have fired by now.
    frames(120);
    EXPECT_FALSE(logged("Old.tick"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.5f) << "the time scale survives loads";
    // The new scene's own calls still work.
    stage_of("New").invoke("tick", 0.1f);
    // At the scale of 0.5 a frame adds 1/120 s, so a delay of 0.1 s of scaled time takes 12
    // frames. The 13th leaves room for rounding.
    frames(13);
    EXPECT_TRUE(logged("New.tick"));
}

// GoogleTest appends the returned text to the test's name, so it must be unique for each kind.
std::string load_kind_name(const ::testing::TestParamInfo<LoadKind>& info) {
    switch (info.param) {
    case LoadKind::Now:
        return "Now";
    case LoadKind::EndOfFrame:
        return "EndOfFrame";
    case LoadKind::Async:
        return "Async";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(SceneLoads, LoadsDropPendingWork,
                         ::testing::Values(LoadKind::Now, LoadKind::EndOfFrame, LoadKind::Async),
                         load_kind_name);

TEST_F(SceneLoads, WorkQueuedWhileTheOldSceneIsTornDownIsDropped) {
    rt.load_scene_now(0);
    frames(1);
    stage_of("Old").tick_on_destroy = true;
    // The old Stage's on_destroy runs inside this call and queues a tick. Clearing the scheduler
    // only before the teardown would let that tick through, so the queue has to be empty once the
    // teardown is over.
    rt.load_scene_now(1);
    EXPECT_EQ(rt.scheduler().size(), 0u) << "its owner no longer exists";
    // Five frames are about 0.08 s, longer than the delay of 0.01 s, so a queued tick would show
    // up.
    frames(5);
    EXPECT_FALSE(logged("Old.tick"));
}

// During play a bad index is logged and ignored; between frames (start-up, QA) it is an error.
TEST_F(SceneLoads, BadIndexIsIgnoredDuringPlayAndADataErrorBetweenFrames) {
    // The catalogue holds two scenes, so 7, -2 and 3 are all out of range. The two requests report
    // this by returning false and leave nothing pending, while the immediate load throws.
    EXPECT_FALSE(rt.load_scene(7));
    EXPECT_FALSE(rt.load_scene_async(-2));
    EXPECT_FALSE(rt.load_pending());
    EXPECT_THROW(rt.load_scene_now(3), DataError);
    EXPECT_TRUE(rt.load_scene(1));
    // An accepted request is only recorded. No frame runs here, so it is still pending.
    EXPECT_TRUE(rt.load_pending());
}

} // namespace
} // namespace nm
