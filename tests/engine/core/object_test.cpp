// Objects in a running scene: lookups, copies, deferred destruction and activation.

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_types.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nm {
namespace {

using test::journal;

// Counts its hooks and carries a few fields so copies can be told apart.
class Lifecycle : public Behaviour {
public:
    // Set after the component is added, so a hook that ran too early would show up in the journal
    // as "?.".
    std::string label = "?";
    int hits = 0;
    Vec3 offset{0.0f};
    std::vector<std::string> words;

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_application_quit() override { note("on_application_quit"); }

private:
    // Every hook of every object appends to one shared journal, so a test can check the order
    // across objects. The label is copied with the component, so a copy and its original write
    // identical entries.
    void note(const char* hook) { journal().push_back(label + "." + hook); }
};

// All the public fields are registered; the copy test expects their values to turn up in the
// clone.
NM_TEST_TYPE(Lifecycle, [](auto& t) {
    t.field("label", &Lifecycle::label)
        .field("hits", &Lifecycle::hits)
        .field("offset", &Lifecycle::offset)
        .field("words", &Lifecycle::words);
});

// Matches whole entries, so both the label and the hook have to be right.
std::size_t count(const std::string& entry) {
    return static_cast<std::size_t>(std::count(journal().begin(), journal().end(), entry));
}

class Objects : public ::testing::Test {
protected:
    // The journal outlives a single test, so entries of earlier tests must go before a new one
    // starts.
    Objects() { journal().clear(); }

    // Naming the component after its object makes entries such as "Door.update" traceable to one
    // object.
    Object& make(const std::string& name, Object* parent = nullptr) {
        Object& o = rt.scene().create_object(name, parent);
        o.add_component<Lifecycle>().label = name;
        return o;
    }
    // Hooks and deferred destruction happen inside frames, so tests advance time here before they
    // look at the journal.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.frame(1.0 / 60.0);
        }
    }

    // Declared before the runtime, so it is built first and destroyed last.
    test::ScopedContext context;
    Runtime rt{SceneCatalogue{}};
};

TEST_F(Objects, LookupsSkipInactiveObjectsAndInactiveParents) {
    Object& shown = make("Shown");
    shown.set_tag("Coin");
    Object& hidden = make("Hidden");
    hidden.set_tag("Coin");
    // The inactive object comes before its active twin, so a lookup that stopped at the first
    // matching name would fail.
    hidden.set_active(false);
    Object& box = make("Box");
    Object& inner = make("Inner", &box);
    inner.set_tag("Gem");
    box.set_active(false);
    // A second object of the same name, active, after an inactive one.
    Object& twin = make("Hidden");

    EXPECT_EQ(find("Shown"), &shown);
    EXPECT_EQ(find("Hidden"), &twin);
    EXPECT_EQ(find("Inner"), nullptr) << "its parent is inactive";
    EXPECT_EQ(find_with_tag("Gem"), nullptr);
    EXPECT_EQ(find_with_tag("Coin"), &shown);
    EXPECT_EQ(find_all_with_tag("Coin"), std::vector<Object*>{&shown});
    // The object's own flag is untouched by its parent; what lookups go by is the state of the
    // whole chain.
    EXPECT_TRUE(inner.active_self());
    EXPECT_FALSE(inner.active_in_hierarchy());

    // find_any ignores activity, so here the earlier, inactive object wins over the twin.
    EXPECT_EQ(rt.scene().find_any("Hidden"), &hidden) << "first in scene order";
    EXPECT_EQ(rt.scene().find_any("Inner"), &inner);
    EXPECT_EQ(rt.scene().find_any("Nobody"), nullptr);

    // Switching on the parent is enough: the inner object was never switched off itself.
    box.set_active(true);
    EXPECT_EQ(find("Inner"), &inner);
    EXPECT_EQ(find_with_tag("Gem"), &inner);
}

TEST_F(Objects, InstantiateCopiesComponentsAndChildren) {
    Object& templates = rt.scene().create_object("Templates");
    // Keeps the originals asleep, so any hook in the journal must come from a copy.
    templates.set_active(false);
    Object& original = make("Crate", &templates);
    original.set_tag("Loot");
    auto* oc = original.get_component<Lifecycle>();
    oc->hits = 7;
    oc->offset = {1, 2, 3};
    oc->words = {"a", "b"};
    Object& lid = make("Lid", &original);
    lid.transform().set_local_position({0, 1, 0});
    lid.get_component<Lifecycle>()->hits = 3;

    Object& copy = instantiate(original, {5, 0, 0}, euler_to_quat({0, 90, 0}));
    EXPECT_NE(&copy, &original);
    // The copy does not join the original's parent. Under the inactive root it would stay inactive
    // too.
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_TRUE(copy.active_in_hierarchy()) << "a copy of a template is live";
    EXPECT_EQ(copy.name(), "Crate");
    EXPECT_EQ(copy.tag(), "Loot");
    auto* cc = copy.get_component<Lifecycle>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NE(cc, oc);
    // The cloned component must point at its new owner, not at the object it was copied from.
    EXPECT_EQ(&cc->object(), &copy);
    EXPECT_EQ(cc->type_name(), "Lifecycle");
    EXPECT_EQ(cc->hits, 7);
    EXPECT_EQ(cc->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(cc->words, (std::vector<std::string>{"a", "b"}));

    ASSERT_EQ(copy.children().size(), 1u);
    Object* lid_copy = copy.children()[0];
    EXPECT_NE(lid_copy, &lid);
    EXPECT_EQ(lid_copy->name(), "Lid");
    EXPECT_EQ(lid_copy->parent(), &copy);
    ASSERT_NE(lid_copy->get_component<Lifecycle>(), nullptr);
    EXPECT_EQ(lid_copy->get_component<Lifecycle>()->hits, 3);
    // The lid keeps its local {0, 1, 0}; the copy's yaw does not move a point on the Y axis, so it
    // lands at {5, 1, 0}.
    const Vec3 lid_pos = lid_copy->transform().position();
    EXPECT_NEAR(lid_pos.x, 5, 1e-5f);
    EXPECT_NEAR(lid_pos.y, 1, 1e-5f);
    EXPECT_NEAR(lid_pos.z, 0, 1e-5f);

    // The copies come alive; the originals under the inactive root do not.
    frames(1);
    // Copy and original share a label, so a count of 2 would mean that the original had started as
    // well.
    EXPECT_EQ(count("Crate.start"), 1u);
    EXPECT_EQ(count("Lid.start"), 1u);
    // Changing the copy must not reach the original.
    cc->hits = 99;
    EXPECT_EQ(oc->hits, 7);
}

TEST_F(Objects, DestroyIsDeferredAndTakesChildren) {
    Object& door = make("Door");
    make("Handle", &door);
    make("Wall");
    frames(1);
    // Drops the awake, enable and start entries, leaving the journal to the last frame.
    journal().clear();

    destroy(door);
    EXPECT_EQ(find("Door"), &door) << "still there until the end of the frame";
    EXPECT_FALSE(door.destroyed());
    frames(1);
    EXPECT_EQ(find("Door"), nullptr);
    EXPECT_EQ(find("Handle"), nullptr);
    EXPECT_EQ(rt.scene().find_any("Handle"), nullptr);
    EXPECT_NE(find("Wall"), nullptr);
    // Door and Handle are both gone from the scene's lists, with their components; Wall remains.
    EXPECT_EQ(rt.scene().objects().size(), 1u);
    EXPECT_EQ(rt.scene().components().size(), 1u);
    // The doomed objects still updated in their last frame, then went away.
    const std::vector<std::string> expected{"Door.update",       "Handle.update",    "Wall.update",
                                            "Door.on_disable",   "Door.on_destroy", //
                                            "Handle.on_disable", "Handle.on_destroy"};
    // Updates finish before any teardown; then the parent goes before its child, with on_disable
    // ahead of on_destroy.
    EXPECT_EQ(journal(), expected);
}

TEST_F(Objects, DestroyingAComponentKeepsItsObject) {
    Object& lamp = make("Lamp");
    frames(1);
    journal().clear();
    destroy(*lamp.get_component<Lifecycle>());
    // The first request is still pending, so get_component finds the same component again. The
    // on_destroy count below shows that it is torn down once.
    destroy(*lamp.get_component<Lifecycle>()); // twice is harmless
    frames(1);
    EXPECT_EQ(find("Lamp"), &lamp);
    EXPECT_EQ(lamp.get_component<Lifecycle>(), nullptr);
    EXPECT_EQ(count("Lamp.on_destroy"), 1u);
    journal().clear();
    frames(1);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Objects, SetActiveNotifiesAwokenComponentsDownTheTree) {
    Object& root = make("Root");
    Object& kid = make("Kid", &root);
    Object& sleeper = make("Sleeper", &root);
    frames(1);
    // Switched off by itself, so toggling the root must not send it a second on_disable or wake
    // it.
    sleeper.set_active(false);
    journal().clear();

    root.set_active(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Root.on_disable", "Kid.on_disable"}));
    journal().clear();
    frames(2);
    EXPECT_TRUE(journal().empty()) << "inactive objects get no callbacks";

    root.set_active(true);
    // Coming back brings on_enable without another awake or start, and the sleeper stays silent.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Root.on_enable", "Kid.on_enable"}));
    journal().clear();
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Root.update", "Kid.update"}));

    // Disabling one component is told to that component only.
    journal().clear();
    kid.get_component<Lifecycle>()->set_enabled(false);
    // Setting the value it already has is not a change and sends no second notice.
    kid.get_component<Lifecycle>()->set_enabled(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Kid.on_disable"}));
    frames(1);
    EXPECT_EQ(count("Kid.update"), 0u);
    EXPECT_EQ(count("Root.update"), 1u);
}

TEST_F(Objects, ComponentsOfInactiveObjectsWaitForActivation) {
    Object& box = rt.scene().create_object("Box");
    box.set_active(false);
    box.add_component<Lifecycle>().label = "Box";
    Object& inner = make("Inner", &box);
    frames(3);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(inner.get_component<Lifecycle>()->is_active_and_enabled(), false);

    box.set_active(true);
    frames(1);
    // Awake and on_enable run as a pair per component, then start for both, then update. A start
    // hook can therefore count on the other component being awake.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Box.awake", "Box.on_enable", "Inner.awake",
                                                   "Inner.on_enable", "Box.start", "Inner.start",
                                                   "Box.update", "Inner.update"}));
    journal().clear();
    frames(1);
    EXPECT_EQ(count("Box.awake") + count("Box.start"), 0u) << "awake and start run once";
}

TEST_F(Objects, QuitTellsAwokenComponents) {
    make("Player");
    Object& idle = make("Idle");
    idle.set_active(false);
    // Player awakes in this frame, while Idle, switched off before it, never does.
    frames(1);
    Events::reset();
    journal().clear();
    Application::quit();
    // Quitting only raises a request here; the runtime is then shut down by hand.
    EXPECT_TRUE(rt.quit_requested());
    rt.shutdown();
    rt.shutdown();
    // Two shutdowns tell Player once. Idle never awoke, so it hears nothing.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Player.on_application_quit"}));
    EXPECT_EQ(Events::count("app.quit"), 1u);
}

} // namespace
} // namespace nm
