// Pointer routing through the frame loop: hit testing, down/up/click per pointer, buttons and
// their bindings and tint, the slider, the stick and the jump button.

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/loading_screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/test_types.h"

#include <gmock/gmock.h>

namespace nm::test {
namespace {

using ::testing::ElementsAre;

// A box with its top-left corner at (x, y) in reference pixels.
std::string box(int x, int y, int w, int h) {
    // Anchors and pivot at 0 make position the top-left corner. The result is a run of JSON
    // members without braces, to be spliced into a component.
    return R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) +
           ", " + std::to_string(h) + "]";
}

std::string probe_object(const std::string& name, const std::string& layout,
                         const std::string& extra = "") {
    // The Probe's label is the object's name, so journal entries name the object that was hit.
    // extra follows layout directly and must therefore bring its own leading comma.
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image", )" + layout + extra +
           R"(}, {"type": "Probe", "label": ")" + name + R"("}]})";
}

// back fills the canvas, over lies inside left, and right, ghost, off and hidden share one box, so
// there the rules for skipping decide which of them is hit.
class Routing : public UiFixture {
protected:
    void SetUp() override {
        load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
             probe_object("back", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0])") +
             "," + probe_object("left", box(100, 100, 200, 200)) + "," +
             probe_object("right", box(1000, 100, 200, 200)) + "," +
             probe_object("over", box(150, 150, 100, 100)) + "," +
             probe_object("ghost", box(1000, 100, 200, 200), R"(, "raycastTarget": false)") + "," +
             probe_object("off", box(1000, 100, 200, 200)) + "," +
             R"({"name": "hidden", "active": false, "components": [{"type": "Image", )" +
             box(1000, 100, 200, 200) + R"(}, {"type": "Probe", "label": "hidden"}]})" + "]}]");
        // A disabled element takes no pointers.
        object("off").get_component<Image>()->set_enabled(false);
    }
    std::string hit(Vec2 p) {
        UiElement* e = Ui::hit_test(scene(), p);
        return e != nullptr ? e->object().name() : "none";
    }
};

TEST_F(Routing, HitTestPicksTheTopmostShownRaycastTarget) {
    EXPECT_EQ(hit({120, 120}), "left");
    EXPECT_EQ(hit({200, 200}), "over") << "later in the scene is on top";
    EXPECT_EQ(hit({1100, 200}), "right") << "skips raycastTarget false, disabled and inactive";
    // back covers the whole canvas, so a point that misses the boxes lands on it; a point off the
    // screen, or switching back off, yields no element.
    EXPECT_EQ(hit({700, 500}), "back");
    EXPECT_EQ(hit({-5, 10}), "none");
    object("hidden").set_active(true);
    EXPECT_EQ(hit({1100, 200}), "hidden");
    object("back").set_active(false);
    EXPECT_EQ(hit({700, 500}), "none");
}

TEST_F(Routing, TwoPointersGoDownUpAndClickEachOnTheirOwnElement) {
    Input::set_pointer(0, {120, 120}, true);
    Input::set_pointer(1, {1100, 200}, true);
    // Answered from the pointer state at once, before frame() sends any events; pointer 5 was
    // never set, so it is over nothing.
    EXPECT_TRUE(Ui::pointer_over_ui(0));
    EXPECT_FALSE(Ui::pointer_over_ui(5));
    frame();
    EXPECT_THAT(journal(), ElementsAre("left.down#0", "right.down#1"));
    EXPECT_EQ(element<Probe>("right").last_target, &object("right"));
    EXPECT_EQ(element<Probe>("right").last_position, Vec2(1100, 200));

    // Pointer 0 slides onto the right box and lifts there: up on left, no click anywhere.
    journal().clear();
    // Down binds a pointer to the element under it. The up goes to that element with the lift
    // position, wherever the finger is by then, and a click follows only if the lift is still over
    // it. right is held by pointer 1 meanwhile and hears nothing of pointer 0.
    Input::set_pointer(0, {1150, 250}, true);
    frame();
    Input::set_pointer(0, {1150, 250}, false);
    frame();
    EXPECT_THAT(journal(), ElementsAre("left.up#0"));
    EXPECT_EQ(element<Probe>("left").last_position, Vec2(1150, 250));

    // Pointer 1 lifts where it went down: up and click on right.
    journal().clear();
    Input::set_pointer(1, {1110, 210}, false);
    frame();
    EXPECT_THAT(journal(), ElementsAre("right.up#1", "right.click#1"));
}

TEST_F(Routing, TapWithinOneFrameAndPrimaryPointerEdges) {
    Input::set_pointer(0, {120, 120}, true);
    // Both edges are kept although the pointer is already up when the frame runs, so a tap shorter
    // than a frame still gives down, up and click in that order.
    Input::set_pointer(0, {120, 120}, false);
    EXPECT_TRUE(Ui::primary_pointer_went_down());
    EXPECT_TRUE(Ui::primary_pointer_went_up());
    frame();
    EXPECT_THAT(journal(), ElementsAre("left.down#0", "left.up#0", "left.click#0"));
    EXPECT_FALSE(Ui::primary_pointer_went_up()) << "edges last one frame";
    // Another finger's release is not the primary pointer's.
    Input::set_pointer(1, {700, 500}, true);
    Input::set_pointer(1, {700, 500}, false);
    EXPECT_FALSE(Ui::primary_pointer_went_up());
}

TEST_F(Routing, TheMouseIsPointerZero) {
    Input::set_mouse_position({1100, 200});
    // Pressed on right and lifted over left: the up goes to right as pointer 0 and there is no
    // click, just as with a finger.
    Input::set_mouse_button(0, true);
    frame();
    Input::set_mouse_position({120, 120});
    Input::set_mouse_button(0, false);
    EXPECT_TRUE(Ui::primary_pointer_went_up());
    EXPECT_TRUE(Input::touches().empty()) << "the mouse is not a touch";
    frame();
    EXPECT_THAT(journal(), ElementsAre("right.down#0", "right.up#0"));
}

TEST_F(Routing, AnElementDeactivatedWhileHeldGetsNoUp) {
    Input::set_pointer(0, {120, 120}, true);
    frame();
    object("left").set_active(false);
    Input::set_pointer(0, {120, 120}, false);
    frame();
    EXPECT_THAT(journal(), ElementsAre("left.down#0"));
    // A target destroyed while held is forgotten safely.
    object("left").set_active(true);
    // This second press also shows that the lost up left pointer 0 free to press again. The
    // journal gains one more down and, with left destroyed before the lift, nothing after it.
    Input::set_pointer(0, {120, 120}, true);
    frame();
    destroy(object("left"));
    frame();
    Input::set_pointer(0, {120, 120}, false);
    frame();
    EXPECT_THAT(journal(), ElementsAre("left.down#0", "left.down#0"));
}

TEST(InputPointers, TouchesFollowThePointers) {
    const ScopedContext context;
    Input::set_pointer(0, {10, 10}, true);
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Began);
    // end_frame closes the frame: Began turns into Stationary for a finger that has not moved, and
    // an ended touch leaves the list.
    Input::end_frame();
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Stationary);
    Input::set_pointer(0, {15, 12}, true);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Moved);
    EXPECT_EQ(Input::touches()[0].delta, Vec2(5, 2));
    EXPECT_EQ(Input::pointer(0)->delta, Vec2(5, 2));
    // The whole list from the platform: finger 0 is gone, finger 1 is new.
    Input::end_frame();
    // A finger missing from the list counts as lifted. It stays in touches() as Ended until the
    // next end_frame, which is why there are two touches here and one afterwards.
    Input::set_touches({Touch{1, {300, 40}, {}, Touch::Phase::Began}});
    EXPECT_TRUE(Input::get_pointer_up(0));
    EXPECT_TRUE(Input::get_pointer_down(1));
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Ended);
    Input::end_frame();
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].id, 1);
    EXPECT_EQ(Input::pointer(0), nullptr);
}

// Fire has a binding for each event: down calls hold, up calls hit, click calls hit_with with 7.
// Target stands outside the canvas, as a binding names any object in the scene and needs no UI
// element.
class Buttons : public UiFixture {
protected:
    void SetUp() override {
        load(R"([{"name": "Target", "components": [{"type": "Probe", "label": "target"}]},
                 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Fire", "components": [
                     {"type": "Image", "color": [1, 0.5, 1, 1], )" +
             box(100, 100, 200, 100) + R"(},
                     {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1],
                      "onClick": [{"object": "Target", "handler": "Probe.hit_with", "arg": 7}],
                      "onPointerDown": [{"object": "Target", "handler": "Probe.hold"}],
                      "onPointerUp": [{"object": "Target", "handler": "Probe.hit"}]}]}]}])");
    }
    Vec4 drawn_colour() {
        const auto list = Ui::build_draw_list(scene());
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. An empty
        // list then yields -1, which matches none of the colours expected below.
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? Vec4(-1.0f) : list[0].color;
    }
    Probe& target() { return element<Probe>("Target"); }
};

TEST_F(Buttons, RunsTheBindingsAndShowsThePressedTintWhileHeld) {
    Button& button = element<Button>("Fire");
    EXPECT_EQ(drawn_colour(), Vec4(1, 0.5f, 1, 1));
    Input::set_pointer(0, centre("Fire"), true);
    frame();
    EXPECT_TRUE(button.pressed());
    EXPECT_TRUE(target().held_flag);
    // Image colour times pressedColor, part by part: 1 * 0.5, 0.5 * 0.5 = 0.25, 1 * 0.5, and alpha
    // 1 * 1.
    EXPECT_EQ(drawn_colour(), Vec4(0.5f, 0.25f, 0.5f, 1)) << "colour times pressed tint";
    frame();
    EXPECT_TRUE(target().held_flag) << "still held";
    Input::set_pointer(0, centre("Fire"), false);
    frame();
    EXPECT_FALSE(button.pressed());
    EXPECT_FALSE(target().held_flag) << "cleared on the primary pointer's release";
    EXPECT_THAT(journal(), ElementsAre("target.hit", "target.hit7"));
    EXPECT_EQ(target().last_arg, 7);
    EXPECT_EQ(drawn_colour(), Vec4(1, 0.5f, 1, 1));
}

TEST_F(Buttons, NoClickWhenReleasedElsewhereAndNothingWhenNotInteractable) {
    Input::set_pointer(0, centre("Fire"), true);
    frame();
    Input::set_pointer(0, {900, 600}, false);
    frame();
    EXPECT_THAT(journal(), ElementsAre("target.hit")) << "pointer up, no click";

    journal().clear();
    Button& button = element<Button>("Fire");
    button.interactable = false;
    // The disabled tint halves the alpha and gives 0.78 * 0.5 = 0.39 for green. With interactable
    // false, none of the three bindings runs.
    EXPECT_EQ(drawn_colour(), Vec4(0.78f, 0.39f, 0.78f, 0.5f));
    Input::set_pointer(0, centre("Fire"), true);
    frame();
    Input::set_pointer(0, centre("Fire"), false);
    frame();
    EXPECT_TRUE(journal().empty());
}

// The bindings hold handles: a destroyed target is skipped, even when a new one of its class
// has taken its memory and its slot since.
TEST_F(Buttons, PressAfterTheTargetIsDestroyedDoesNothing) {
    destroy(object("Target"));
    frame();
    // The same component class on another object. Had the binding kept a bare address or slot
    // number, this Probe could have received the call, and its label would be in the journal.
    scene().create_object("Newcomer").add_component<Probe>().label = "newcomer";
    frame();
    journal().clear();
    Input::set_pointer(0, centre("Fire"), true);
    frame();
    Input::set_pointer(0, centre("Fire"), false);
    frame();
    EXPECT_THAT(journal(), ElementsAre());
    EXPECT_TRUE(element<Button>("Fire").onClick[0].target == nullptr);
}

// Positions used below: Stick is centred on (200, 500) with radius 100, Look on (1300, 500) with
// radius 50, and Bar runs from x = 500 to 900. Stick names no axes and so feeds Horizontal and
// Vertical.
class Controls : public UiFixture {
protected:
    void SetUp() override {
        load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Stick", "components": [{"type": "Joystick", "radius": 100, )" +
             box(100, 400, 200, 200) + R"(}]},
                   {"name": "Look", "components": [{"type": "Joystick", "axisX": "LookX",
                     "axisY": "LookY", "radius": 50, )" +
             box(1200, 400, 200, 200) + R"(}]},
                   {"name": "Jump", "components": [{"type": "Image", "shape": "circle", )" +
             box(1300, 100, 100, 100) + R"(}, {"type": "JoyButton"}]},
                   {"name": "Bar", "components": [{"type": "Slider", "minValue": 0,
                     "maxValue": 10, "value": 5, )" +
             box(500, 100, 400, 40) + R"(}]}]}])");
    }
};

TEST_F(Controls, StickFeedsTheAxesWithinACircleAndZeroOnRelease) {
    const Vec2 c = centre("Stick");
    Input::set_pointer(0, c + Vec2(50, 0), true);
    frame();
    EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), 0.0f);
    // Far out on the diagonal: clamped to the rim, length 1 rather than 1.41.
    Input::set_pointer(0, c + Vec2(300, 300), true);
    frame();
    // The offset (300, 300) is about 424 long; it is cut to length 1 in the same direction, and y
    // changes sign because the screen's y runs down.
    const Vec2 v(Input::get_axis("Horizontal"), Input::get_axis("Vertical"));
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-5);
    EXPECT_NEAR(v.x, 0.70710678f, 1e-5);
    EXPECT_NEAR(v.y, -0.70710678f, 1e-5) << "down the screen is negative";
    EXPECT_EQ(element<Joystick>("Stick").value(), v);
    // A second finger on the stick does not take it over.
    Input::set_pointer(1, c + Vec2(0, -100), true);
    frame();
    EXPECT_NEAR(Input::get_axis("Horizontal"), 0.70710678f, 1e-5);
    Input::set_pointer(0, c + Vec2(300, 300), false);
    frame();
    EXPECT_EQ(Input::get_axis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::get_axis("Vertical"), 0.0f);
    EXPECT_EQ(element<Joystick>("Stick").value(), Vec2(0.0f));
}

TEST_F(Controls, TwoSticksAtOnceWithTheirOwnAxes) {
    // Straight up by the full radius gives Vertical 1; 25 to the left of a radius of 50 gives
    // LookX -0.5.
    Input::set_pointer(0, centre("Stick") + Vec2(0, -100), true);
    Input::set_pointer(1, centre("Look") + Vec2(-25, 0), true);
    frame();
    EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::get_axis("LookX"), -0.5f);
    // Deactivating a held stick lets go of its axes.
    object("Look").set_active(false);
    // Read without a frame in between: the axis is zeroed as the stick goes inactive, not at the
    // next update, and the other stick is untouched.
    EXPECT_EQ(Input::get_axis("LookX"), 0.0f);
    EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), 1.0f);
}

TEST_F(Controls, JoyButtonHoldsItsInputButton) {
    Input::set_pointer(0, centre("Jump"), true);
    frame();
    EXPECT_TRUE(Input::get_button("Jump"));
    EXPECT_TRUE(element<JoyButton>("Jump").pressed());
    // A second finger on it and off again keeps it held.
    Input::set_pointer(1, centre("Jump"), true);
    frame();
    Input::set_pointer(1, centre("Jump"), false);
    frame();
    // The button belongs to the finger that pressed it first; the lift of that finger releases it.
    EXPECT_TRUE(Input::get_button("Jump"));
    Input::set_pointer(0, centre("Jump"), false);
    frame();
    EXPECT_FALSE(Input::get_button("Jump"));
}

TEST_F(Controls, SliderFollowsTheDragAlongItsWidth) {
    Slider& bar = element<Slider>("Bar");
    // (600 - 500) / 400 = 0.25 of the range 0 to 10 gives 2.5. Only x counts once the drag has
    // begun.
    Input::set_pointer(0, {600, 120}, true); // a quarter of the way along
    frame();
    EXPECT_FLOAT_EQ(bar.value, 2.5f);
    Input::set_pointer(0, {800, 300}, true); // off the bar vertically still drags
    frame();
    EXPECT_FLOAT_EQ(bar.value, 7.5f);
    Input::set_pointer(0, {2000, 120}, true);
    frame();
    EXPECT_FLOAT_EQ(bar.value, 10.0f) << "clamped";
    Input::set_pointer(0, {2000, 120}, false);
    frame();
    bar.wholeNumbers = true;
    Input::set_pointer(0, {633, 120}, true); // 3.325 of 10
    frame();
    EXPECT_FLOAT_EQ(bar.value, 3.0f);
    Input::set_pointer(0, {633, 120}, false);
    frame();
    bar.interactable = false;
    // If the press were taken, x = 890 would move the value to 9.75, rounded to 10; an unchanged 3
    // shows that it was ignored.
    Input::set_pointer(0, {890, 120}, true);
    frame();
    EXPECT_FLOAT_EQ(bar.value, 3.0f);
}

TEST_F(Controls, StickStandsStillWithinItsDeadZone) {
    const Vec2 c = centre("Stick");
    // Offsets from the centre, in pixels of a 100-pixel reach, and what the x axis reads.
    const struct {
        float dx;
        float axis;
    } cases[] = {{3.0f, 0.0f}, {-9.0f, 0.0f}, {11.0f, 0.11f}, {-50.0f, -0.5f}, {95.0f, 0.95f}};
    // Offsets count from the stick's centre, not from where the finger landed. 9 pixels read as 0,
    // yet 11 read as 0.11: past the dead zone the value is not rescaled to begin at 0. The lift at
    // the end makes each case a fresh press.
    for (const auto& k : cases) {
        Input::set_pointer(0, c + Vec2(k.dx, 0.0f), true);
        frame();
        EXPECT_NEAR(Input::get_axis("Horizontal"), k.axis, 1e-5) << k.dx;
        EXPECT_NEAR(element<Joystick>("Stick").value().x, k.axis, 1e-5) << k.dx;
        Input::set_pointer(0, c + Vec2(k.dx, 0.0f), false);
        frame();
    }
}

TEST_F(Controls, SliderLetsGoOnlyWithTheFingerThatPressedIt) {
    Slider& bar = element<Slider>("Bar");
    Input::set_pointer(0, centre("Stick"), true);
    // The bar is held by pointer 1, not the primary pointer, so let_go has to follow that finger.
    Input::set_pointer(1, centre("Bar"), true);
    frame();
    // Read as scripts read it, in the frame of the lift.
    Input::set_pointer(0, centre("Stick"), false);
    EXPECT_FALSE(bar.let_go()) << "the stick's finger lifted";
    frame();
    Input::set_pointer(1, centre("Bar"), false);
    // True between the lift and the end of that frame; a script that looks a frame later misses
    // it.
    EXPECT_TRUE(bar.let_go());
    frame();
    EXPECT_FALSE(bar.let_go()) << "for one frame";
}

// Remembers which finger pressed it, as the game's held buttons do.
class FingerProbe : public Behaviour {
public:
    std::vector<int> pressed_by;
    // Must be read inside the handler: pressing_pointer names the finger while its event is being
    // delivered and goes back to kPrimaryPointer between events.
    void press() { pressed_by.push_back(Ui::pressing_pointer()); }
};
NM_TEST_TYPE(FingerProbe, [](auto& t) { t.handler("press", &FingerProbe::press); });

// There are two canvases: A and B with press bindings on the first, the loading screen and then
// Late on the second. The loading screen starts inactive, so the first half shows plain routing
// with fingers other than 0.
TEST_F(UiFixture, HandlersLearnTheFingerThatPressedAndTheLoadingScreenTakesEveryPress) {
    load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "FingerProbe"}],
             "children": [{"name": "A", "components": [{"type": "Image", )" +
         box(100, 100, 100, 100) + R"(}, {"type": "Button",
                 "onClick": [{"object": "Canvas", "handler": "FingerProbe.press"}],
                 "onPointerDown": [{"object": "Canvas", "handler": "FingerProbe.press"}]}]},
               {"name": "B", "components": [{"type": "Image", )" +
         box(400, 100, 100, 100) + R"(}, {"type": "Button",
                 "onPointerDown": [{"object": "Canvas", "handler": "FingerProbe.press"}]}]}]},
             {"name": "Other", "components": [{"type": "Canvas"}], "children": [
               {"name": "Loading", "active": false, "components": [{"type": "LoadingScreen"},
                 {"type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}]},
               {"name": "Late", "components": [{"type": "Image", )" +
         box(700, 100, 100, 100) + R"(}]}]}])");
    auto& probe = *scene().find_any("Canvas")->get_component<FingerProbe>();
    Input::set_pointer(3, centre("B"), true);
    frame();
    Input::set_pointer(1, centre("A"), true);
    frame();
    Input::set_pointer(1, centre("A"), false);
    frame();
    EXPECT_THAT(probe.pressed_by, ElementsAre(3, 1, 1)) << "down on B, down and click on A";
    EXPECT_EQ(Ui::pressing_pointer(), kPrimaryPointer) << "between events";
    probe.pressed_by.clear();

    // Shown, the loading screen comes last in the draw list, though it is not last in the scene,
    // and a press on what it covers reaches nothing: neither down nor click.
    const std::size_t before = Ui::build_draw_list(scene()).size();
    object("Loading").set_active(true);
    const auto list = Ui::build_draw_list(scene());
    ASSERT_EQ(list.size(), before + 1);
    EXPECT_EQ(list.back().rect, element<UiElement>("Loading").screen_rect());
    Input::set_pointer(0, centre("A"), true);
    frame();
    Input::set_pointer(0, centre("A"), false);
    frame();
    EXPECT_TRUE(probe.pressed_by.empty());
    // Late comes after Loading in the scene and would win by order alone, so the hit test too
    // treats the loading screen as topmost.
    EXPECT_EQ(&Ui::hit_test(scene(), centre("Late"))->object(), &object("Loading"));
    // Hidden again, the screen works as before.
    object("Loading").set_active(false);
    // One entry is expected, as only the down happens here; it also shows that the press made
    // under the loading screen left nothing behind.
    Input::set_pointer(0, centre("A"), true);
    frame();
    EXPECT_THAT(probe.pressed_by, ElementsAre(0));
}

} // namespace
} // namespace nm::test
