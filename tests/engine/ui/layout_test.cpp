// Where elements land on the screen: anchors, stretch, pivot, nesting, canvas scale, safe area,
// local scale.

#include "engine/core/scene.h"
#include "engine/ui/element.h"
#include "engine/ui/image.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace nm {

// Lets a failed check print a Rect as position and size. It sits in nm rather than in the unnamed
// namespace because GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.position.x << ", " << r.position.y << ", " << r.size.x << " x "
              << r.size.y << ")";
}

namespace {

// The defaults describe a centred 100 x 50 box at scale 1. The table rows fill the fields by
// position and leave off the tail, so reordering the fields would change what the rows mean
// without a compile error.
struct Layout {
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f, 50.0f};
    Vec2 scale{1.0f};
};

struct LayoutCase {
    const char* name;
    Vec2 screen;
    SafeArea safe;
    // Braces left empty here mean no parent, so the child hangs directly on the canvas; the same
    // empty braces for child mean the default Layout.
    std::optional<Layout> parent; // an element between the canvas and the child
    Layout child;
    Rect expected;
};

void apply(Image& e, const Layout& l) {
    e.anchorMin = l.anchor_min;
    e.anchorMax = l.anchor_max;
    e.pivot = l.pivot;
    e.position = l.position;
    e.size = l.size;
    e.transform().set_local_scale(Vec3(l.scale, 1.0f));
}

// Layouts on the phone's screen, in a context of their own.
class Layouts : public ::testing::Test {
protected:
    test::ScopedContext context_;
};

// A table over screens, each case in a context of its own.
template <class Case> class ScreenTable : public ::testing::TestWithParam<Case> {
protected:
    void use_screen(const Case& c) {
        Ui::set_screen_size(c.screen);
        Ui::set_safe_area(c.safe);
    }

    test::ScopedContext context_;
};

using LayoutTable = ScreenTable<LayoutCase>;

// Asks Child for its screen rect without running a frame. With a match of 1 the canvas scale is
// the height of the safe area over 720: 1 on the phone, 1.5 on the 1080-high screen.
TEST_P(LayoutTable, PlacesTheElement) {
    const LayoutCase& c = GetParam();
    use_screen(c);
    Scene scene("layout", 0);
    Object& root = scene.create_object("Canvas");
    // These cases measure anchoring; the match rule has its own table below.
    root.add_component<Canvas>().matchWidthOrHeight = 1.0f;
    Object* parent = &root;
    if (c.parent) {
        parent = &scene.create_object("Parent", &root);
        apply(parent->add_component<Image>(), *c.parent);
    }
    Object& child = scene.create_object("Child", parent);
    Image& e = child.add_component<Image>();
    apply(e, c.child);
    // On each axis the size is the anchor span times the parent's size plus the element's own
    // size, and the pivot point sits at the pivot's fraction of that span plus position. For
    // "stretch_with_margin" in x: 1560 - 20 = 1540 wide, pivot at 0.5 * 1560 = 780, left edge 780
    // - 0.5 * 1540 = 10.
    const Rect r = e.screen_rect();
    EXPECT_NEAR(r.position.x, c.expected.position.x, 1e-3) << r;
    EXPECT_NEAR(r.position.y, c.expected.position.y, 1e-3) << r;
    EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-3) << r;
    EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-3) << r;
}

// Equal to the canvas reference size, so with no insets reference pixels and screen pixels are the
// same here.
const Vec2 kPhone{1560.0f, 720.0f};
const Vec2 kFullHd{1920.0f, 1080.0f};
// A parent that covers (100, 100) to (500, 300) in reference pixels. A 50 x 50 child pinned to its
// far corner starts at (450, 250); at scale 1.5 the corner is (750, 450) and the 75-pixel child
// starts at (675, 375).
const Layout kCorner{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}, {1, 1}};

// The first two safe-area numbers are left and right, the others top and bottom, and the canvas
// fills what is left. With 36 off both top and bottom, 648 / 720 gives a scale of 0.9, so 100
// becomes 90 and the origin moves to y = 36. Local scale works about the pivot and carries to
// children: a parent's 0.5 turns a child at 100 with size 100 into one at 50 with size 50. A scale
// of zero leaves an empty rect at the pivot point.
INSTANTIATE_TEST_SUITE_P(
    Ui, LayoutTable,
    ::testing::Values(
        LayoutCase{"centred", kPhone, {}, {}, {}, {{730, 335}, {100, 50}}},
        LayoutCase{"top_left_offset",
                   kPhone,
                   {},
                   {},
                   {{0, 0}, {0, 0}, {0, 0}, {10, 20}},
                   {{10, 20}, {100, 50}}},
        LayoutCase{"bottom_right_pivot",
                   kPhone,
                   {},
                   {},
                   {{1, 1}, {1, 1}, {1, 1}, {-10, -10}},
                   {{1450, 660}, {100, 50}}},
        LayoutCase{"stretch_with_margin",
                   kPhone,
                   {},
                   {},
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
                   {{10, 10}, {1540, 700}}},
        LayoutCase{"stretch_across_bottom",
                   kPhone,
                   {},
                   {},
                   {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}},
                   {{0, 640}, {1560, 80}}},
        LayoutCase{"pivot_shifts_offset",
                   kPhone,
                   {},
                   {},
                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {5, 0}},
                   {{785, 310}, {100, 50}}},
        LayoutCase{"full_hd_scales_by_height", kFullHd, {}, {}, {}, {{885, 502.5f}, {150, 75}}},
        LayoutCase{"full_hd_stretch_fills",
                   kFullHd,
                   {},
                   {},
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                   {{0, 0}, {1920, 1080}}},
        LayoutCase{"nested_in_parent",
                   kPhone,
                   {},
                   kCorner,
                   {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}},
                   {{450, 250}, {50, 50}}},
        LayoutCase{"nested_full_hd",
                   kFullHd,
                   {},
                   kCorner,
                   {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}},
                   {{675, 375}, {75, 75}}},
        LayoutCase{"nested_stretch",
                   kPhone,
                   {},
                   kCorner,
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}},
                   {{105, 105}, {390, 190}}},
        LayoutCase{"safe_area_sides",
                   kPhone,
                   {40, 60, 0, 0},
                   {},
                   {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                   {{40, 0}, {1460, 720}}},
        LayoutCase{"safe_area_corner",
                   kPhone,
                   {40, 60, 0, 0},
                   {},
                   {{0, 0}, {0, 0}, {0, 0}, {10, 10}},
                   {{50, 10}, {100, 50}}},
        // A shorter safe area shrinks everything to keep the reference height on screen.
        LayoutCase{"safe_area_top_bottom",
                   kPhone,
                   {0, 0, 36, 36},
                   {},
                   {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}},
                   {{0, 36}, {90, 90}}},
        LayoutCase{"local_scale_about_pivot",
                   kPhone,
                   {},
                   {},
                   {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {2, 2}},
                   {{10, 10}, {200, 100}}},
        LayoutCase{"parent_scale_reaches_child",
                   kPhone,
                   {},
                   Layout{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 200}, {0.5f, 0.5f}},
                   {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}},
                   {{50, 50}, {50, 50}}},
        LayoutCase{"zero_scale_is_empty",
                   kPhone,
                   {},
                   {},
                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}},
                   {{780, 360}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MatchCase {
    const char* name;
    Vec2 screen;
    SafeArea safe;
    float match;
    float scale;
};

using CanvasMatch = ScreenTable<MatchCase>;

// The scale is (width / 1560)^(1 - match) * (height / 720)^match, with match held to 0..1. For
// 3120 x 360 at 0.5 the factors 2 and 0.5 cancel to 1, where a plain average would give 1.25. A
// match of 7 counts as 1, and a notch of 390 leaves 1170 / 1560 = 0.75.
TEST_P(CanvasMatch, ScalesByTheMatchRule) {
    const MatchCase& c = GetParam();
    use_screen(c);
    Scene scene("match", 0);
    Canvas& canvas = scene.create_object("Canvas").add_component<Canvas>();
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scale(), c.scale, 1e-4);
}

// 4:3 at 960 x 720 is 0.615 of the reference width and all of its height.
INSTANTIATE_TEST_SUITE_P(
    Ui, CanvasMatch,
    ::testing::Values(MatchCase{"reference_is_one", kPhone, {}, 0.5f, 1.0f},
                      MatchCase{"double_is_two_at_any_match", {3120, 1440}, {}, 0.3f, 2.0f},
                      MatchCase{"width", {960, 720}, {}, 0.0f, 960.0f / 1560.0f},
                      MatchCase{"height", {960, 720}, {}, 1.0f, 1.0f},
                      MatchCase{"half_is_the_geometric_mean", {960, 720}, {}, 0.5f, 0.784465f},
                      MatchCase{"wide_and_short_cancel_at_half", {3120, 360}, {}, 0.5f, 1.0f},
                      MatchCase{"out_of_range_clamps", {960, 720}, {}, 7.0f, 1.0f},
                      // The safe area is what the canvas fills.
                      MatchCase{"notch_narrows_the_width", kPhone, {390, 0, 0, 0}, 0.0f, 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layouts, OverlayInsetsKeepTheCanvasClearOfABanner) {
    Scene scene("banner", 0);
    Object& root = scene.create_object("Canvas");
    root.add_component<Canvas>();
    Image& bottom = scene.create_object("Bottom", &root).add_component<Image>();
    // Pinned by its bottom edge to the middle of the canvas's bottom, so max().y reads the lower
    // edge of the layout area whatever the scale is.
    bottom.anchorMin = bottom.anchorMax = bottom.pivot = {0.5f, 1.0f};
    Ui::set_safe_area({.left = 40, .bottom = 20});
    float banner = 102;
    // The callback reads banner by reference and is asked again later, so the change to 10 below
    // takes effect without another call here. The larger inset holds: max(20, 102) = 102 leaves
    // 720 - 102 = 618, and max(20, 10) = 20 leaves 700.
    Ui::set_overlay_insets([&] { return SafeArea{.bottom = banner}; });
    EXPECT_EQ(Ui::layout_area(), (Rect{{40, 0}, {1520, 618}}));
    EXPECT_NEAR(bottom.screen_rect().max().y, 618.0f, 1e-3) << "sits on the banner";
    banner = 10; // inside the safe area's own inset: the larger one holds
    EXPECT_NEAR(bottom.screen_rect().max().y, 700.0f, 1e-3);
    Ui::set_overlay_insets({});
    Ui::set_safe_area({});
    EXPECT_NEAR(bottom.screen_rect().max().y, 720.0f, 1e-3);
}

TEST_F(Layouts, ElementsOutsideACanvasAreNotShown) {
    Scene scene("layout", 0);
    Object& loose = scene.create_object("Loose");
    Image& e = loose.add_component<Image>();
    EXPECT_FALSE(e.shown());
    Object& root = scene.create_object("Canvas");
    Canvas& canvas = root.add_component<Canvas>();
    // shown() follows the current parent and flags: moving under a canvas turns it on and
    // disabling the canvas turns it off, with no frame in between.
    loose.set_parent(&root);
    EXPECT_TRUE(e.shown());
    canvas.set_enabled(false);
    EXPECT_FALSE(e.shown());
    canvas.set_enabled(true);
    loose.transform().set_local_scale({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(e.shown()) << "shrunk to nothing: neither seen nor touched";
}

} // namespace
} // namespace nm
