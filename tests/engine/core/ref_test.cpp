// References by handle: a destroyed target reads as null, a reused slot does not bring it back,
// and a copy of a template points its references into the copy.

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_types.h"

#include <gtest/gtest.h>
#include <memory>

namespace nm {
namespace {

// Watches references while their targets are destroyed, replaced and copied. The fixture loads a
// scene whose template refers both to its own parts and to an object outside it; tests then
// destroy or instantiate and read the handles back. Mark is the target and counts its calls, while
// Links holds the references. Destruction takes effect at the end of a frame, so a frame has to
// run before a handle reads as null.
class Mark : public Behaviour {
public:
    int hits = 0;
    void hit() { ++hits; }
};
NM_TEST_TYPE(Mark, [](auto& t) { t.handler("hit", &Mark::hit); });

// Every kind of reference a scene file can set.
class Links : public Behaviour {
public:
    Ref<Object> part;
    Ref<Mark> mark;
    std::vector<Ref<Object>> list;
    HandlerBinding on_hit;
    std::vector<HandlerBinding> on_hits;
};
// These names are the keys that the scene text in the fixture uses to set the references.
NM_TEST_TYPE(Links, [](auto& t) {
    t.field("part", &Links::part)
        .field("mark", &Links::mark)
        .field("list", &Links::list)
        .field("on_hit", &Links::on_hit)
        .field("on_hits", &Links::on_hits);
});

class Refs : public ::testing::Test {
protected:
    // Loads the scene after all members exist, so each test starts with the template and the
    // player in place.
    Refs() { rt->load_scene_now(0); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt->frame(1.0 / 60.0);
        }
    }
    Object& named(const std::string& name) {
        Object* o = rt->scene().find_any(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    test::ScopedContext context;
    // Has to come before the runtime: members are built in order of declaration, and the runtime's
    // initialiser takes its catalogue from this folder.
    test::ScratchFolder folder;
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(folder.catalogue({R"({
      "objects": [
        {"name": "Player", "components": [{"type": "Mark"}]}
      ],
      "templates": [
        {"name": "Bolt", "components": [
           {"type": "Links", "part": "Trail", "mark": "Trail",
            "list": ["Trail", "Player", "Bolt"],
            "on_hit": {"object": "Trail", "handler": "Mark.hit"},
            "on_hits": [{"object": "Player", "handler": "Mark.hit"},
                        {"object": "Bolt", "handler": "Mark.hit"}]},
           {"type": "Mark"}],
         "children": [{"name": "Trail", "components": [{"type": "Mark"}]}]}
      ]})"}));
};

TEST_F(Refs, DestroyedTargetReadsAsNullAtTheEndOfTheFrame) {
    Object& o = rt->scene().create_object("doomed");
    Mark& m = o.add_component<Mark>();
    const Ref<Object> to_object = &o;
    const Ref<Mark> to_mark = &m;
    // Bound to the component through the handler registered for its type, so the call also depends
    // on the target being alive.
    HandlerBinding call{&m, m.type()->handler("hit"), 0};
    frames(1);
    destroy(o);
    EXPECT_EQ(to_object.get(), &o) << "destruction waits for the end of the frame";
    EXPECT_EQ(to_mark.get(), &m);
    frames(1);
    EXPECT_EQ(to_object.get(), nullptr);
    EXPECT_EQ(to_mark.get(), nullptr);
    EXPECT_FALSE(to_object);
    call(); // a no-op, and no read of freed memory under the sanitizers

    // New targets take the freed slots without reviving the old handles.
    std::vector<Object*> made;
    // Several objects are made so that one is likely to land in the freed slot, whichever order
    // slots are handed out in.
    for (int i = 0; i < 8; ++i) {
        made.push_back(&rt->scene().create_object("new"));
        made.back()->add_component<Mark>();
    }
    EXPECT_EQ(to_object.get(), nullptr);
    EXPECT_EQ(to_mark.get(), nullptr);
    // Shows that the old index really is in use again. Otherwise the null reads above would prove
    // nothing about reuse.
    const bool slot_reused = std::any_of(made.begin(), made.end(), [&](Object* n) {
        return n->handle().index == to_object.id().index;
    });
    EXPECT_TRUE(slot_reused);
}

TEST_F(Refs, DestroyedComponentReadsAsNullWhileItsObjectStays) {
    Object& o = rt->scene().create_object("keeper");
    Mark& m = o.add_component<Mark>();
    const Ref<Mark> to_mark = &m;
    frames(1);
    destroy(m);
    frames(1);
    EXPECT_EQ(to_mark.get(), nullptr);
    // Object and component are tracked separately: losing the component leaves references to its
    // owner valid.
    EXPECT_EQ(Ref<Object>(&o).get(), &o);
}

TEST_F(Refs, CopyOfATemplatePointsItsReferencesIntoTheCopy) {
    Object& bolt = named("Bolt");
    Object& trail = named("Trail");
    Object& player = named("Player");
    Object& copy = instantiate(bolt);
    Object* copy_trail = copy.find_child("Trail");
    ASSERT_NE(copy_trail, nullptr);

    const Links& links = *copy.get_component<Links>();
    EXPECT_EQ(links.part.get(), copy_trail);
    EXPECT_EQ(links.mark.get(), copy_trail->get_component<Mark>());
    // The list keeps its length and order, and every entry is redirected on its own: child,
    // outsider, root.
    ASSERT_EQ(links.list.size(), 3u);
    EXPECT_EQ(links.list[0].get(), copy_trail);
    EXPECT_EQ(links.list[1].get(), &player) << "outside the template: kept";
    EXPECT_EQ(links.list[2].get(), &copy) << "the template's root: the copy";
    EXPECT_EQ(links.on_hit.target.get(), copy_trail->get_component<Mark>());
    // A binding to an outside object keeps its target, while its neighbour in the same list moves
    // to the copy.
    EXPECT_EQ(links.on_hits[0].target.get(), player.get_component<Mark>());
    EXPECT_EQ(links.on_hits[1].target.get(), copy.get_component<Mark>());

    // The template itself is untouched.
    const Links& original = *bolt.get_component<Links>();
    // Redirecting must write to the copy's fields; otherwise the next copy would start from
    // changed references.
    EXPECT_EQ(original.part.get(), &trail);
    EXPECT_EQ(original.on_hit.target.get(), trail.get_component<Mark>());

    // A copy of the copy points into the new copy.
    Object& second = instantiate(copy);
    // References follow whichever object was copied, not the first template.
    EXPECT_EQ(second.get_component<Links>()->part.get(), second.find_child("Trail"));

    // The copy's calls land on the copy's parts.
    links.on_hit();
    // The target in the copy counts the call and the template's does not, so the binding really
    // runs on the new part.
    EXPECT_EQ(copy_trail->get_component<Mark>()->hits, 1);
    EXPECT_EQ(trail.get_component<Mark>()->hits, 0);
}

} // namespace
} // namespace nm
