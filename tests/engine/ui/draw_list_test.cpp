// The draw list: scene order, what is skipped, and text rasterised only when a list is built.

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gmock/gmock.h>

namespace nm::test {
namespace {

// Reducing a list to its colours lets one ElementsAre check both the order and the number of
// commands, since every object in the test scene that gets drawn has its own colour.
std::vector<Vec4> colours(const std::vector<UiDrawCommand>& list) {
    std::vector<Vec4> out;
    for (const auto& c : list) {
        out.push_back(c.color);
    }
    return out;
}

using DrawList = UiFixture;

// The order is depth first with a parent before its children: A, A1, then C. Four others must
// leave no command: B sits under an inactive parent, Clear has zero alpha, Shrunk is scaled to
// nothing and Loose has no Canvas above it.
TEST_F(DrawList, FollowsSceneOrderAndSkipsWhatIsNotShown) {
    load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
               {"name": "A", "components": [{"type": "Image", "color": [1, 0, 0, 1],
                 "shape": "rounded", "cornerRadius": 10}],
                "children": [{"name": "A1", "components": [{"type": "Image", "color": [0, 1, 0, 1],
                  "shape": "circle"}]}]},
               {"name": "Off", "active": false, "children": [
                 {"name": "B", "components": [{"type": "Image", "color": [0, 0, 1, 1]}]}]},
               {"name": "Clear", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]},
               {"name": "Shrunk", "scale": [0, 0, 1], "components": [{"type": "Panel"}]},
               {"name": "C", "components": [{"type": "Panel"}]}]},
             {"name": "Loose", "components": [{"type": "Image", "color": [1, 1, 0, 1]}]}])");
    Ui::set_screen_size({3120, 1440}); // twice the reference, whatever the match rule
    const auto list = Ui::build_draw_list(scene());
    EXPECT_THAT(colours(list),
                ::testing::ElementsAre(Vec4(1, 0, 0, 1), Vec4(0, 1, 0, 1), Vec4(0, 0, 0, 0.6f)));
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].shape, UiShape::rounded);
    EXPECT_FLOAT_EQ(list[0].corner_radius, 20.0f) << "reference pixels scale with the canvas";
    EXPECT_EQ(list[1].shape, UiShape::circle);
    EXPECT_EQ(list[0].rect, element<UiElement>("A").screen_rect());
    // An Image without a picture carries neither pixels nor a key; a Text command has both.
    EXPECT_EQ(list[0].image, nullptr);
    EXPECT_EQ(list[0].image_key, 0u);
    // C comes after Clear in the scene, so it lies on top and takes the hit where the two overlap.
    EXPECT_EQ(Ui::hit_test(scene(), centre("C")), &element<UiElement>("C"));
    // Invisible but still touchable, as a touch field is.
    object("C").set_active(false);
    // The fixture finds objects by name even when they are inactive, so C's centre can still be
    // asked for here. Shrunk also follows Clear in the scene, yet is not hit.
    EXPECT_EQ(Ui::hit_test(scene(), centre("C")), &element<UiElement>("Clear"));
    EXPECT_EQ(Ui::build_draw_list(scene()).size(), 2u);
}

TEST_F(DrawList, RejectsAnUnknownShape) {
    EXPECT_THROW(load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                           {"name": "A", "components": [{"type": "Image", "shape": "star"}]}]}])"),
                 DataError);
}

// Holds one text in a band 100 pixels high along the top edge. Its anchors span the full width, so
// a size of 0 in x means as wide as the screen, 1560 pixels.
class TextDrawing : public UiFixture {
protected:
    void SetUp() override {
        load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Title", "components": [{"type": "Text", "text": "Нічний лабіринт",
                     "fontSize": 40, "alignment": "center", "color": [1, 1, 0, 0.5],
                     "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                     "size": [0, 100]}]}]}])");
    }
    // Returns the live component, so a field set through it shows up in the next list that is
    // built.
    Text& title() { return element<Text>("Title"); }
};

TEST_F(TextDrawing, RasterisesOnlyWhenAListIsBuiltAndAgainOnlyAfterAChange) {
    // These come on top of the frame that load() already ran; none of them may rasterise.
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(ui_.painter().rasterised(), 0u);
    EXPECT_FALSE(ui_.painter().fonts_open()) << "headless runs never open a font";

    const auto first = Ui::build_draw_list(scene());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(ui_.painter().rasterised(), 1u);
    ASSERT_NE(first[0].image, nullptr);
    EXPECT_NE(first[0].image_key, 0u);
    EXPECT_EQ(first[0].color, Vec4(1, 1, 0, 0.5f));

    const auto again = Ui::build_draw_list(scene());
    EXPECT_EQ(ui_.painter().rasterised(), 1u);
    EXPECT_EQ(again[0].image_key, first[0].image_key);
    title().color = Vec4(1.0f);
    EXPECT_EQ(Ui::build_draw_list(scene())[0].image_key, first[0].image_key) << "colour is a tint";

    const std::uint64_t first_key = first[0].image_key;
    // The changes pile up on the same text: by the last step it is reworded, smaller, bold and
    // wrapped. Each must cost exactly one more rasterisation.
    for (const auto& change : std::vector<std::function<void(Text&)>>{
             [](Text& t) { t.text = "Ґанок"; }, [](Text& t) { t.fontSize = 20; },
             [](Text& t) { t.bold = true; }, [](Text& t) { t.wrap = true; }}) {
        const std::uint64_t before = ui_.painter().rasterised();
        change(title());
        const auto list = Ui::build_draw_list(scene());
        EXPECT_EQ(ui_.painter().rasterised(), before + 1);
        EXPECT_NE(list[0].image_key, first_key);
    }
}

TEST_F(TextDrawing, AlignsTheImageInItsRectAndScalesWithTheCanvas) {
    const auto list = Ui::build_draw_list(scene());
    ASSERT_EQ(list.size(), 1u);
    const Rect r = list[0].rect;
    EXPECT_EQ(r.size, Vec2(list[0].image->width, list[0].image->height));
    // Half of 1560 across and half of 100 down, with a pixel of tolerance.
    EXPECT_NEAR(r.center().x, 780.0f, 1.0f) << "centred across the screen";
    EXPECT_NEAR(r.center().y, 50.0f, 1.0f) << "in the middle of a 100-pixel band";

    title().alignment = Align::right;
    title().verticalAlignment = VerticalAlign::top;
    const Rect right = Ui::build_draw_list(scene())[0].rect;
    EXPECT_FLOAT_EQ(right.max().x, 1560.0f);
    EXPECT_FLOAT_EQ(right.position.y, 0.0f);

    // Twice the screen gives about twice the height. The ratio is only near 2 because the rect
    // takes its size from a bitmap of whole pixels.
    Ui::set_screen_size({3120, 1440});
    const Rect big = Ui::build_draw_list(scene())[0].rect;
    EXPECT_NEAR(big.size.y / r.size.y, 2.0f, 0.1f);
}

TEST_F(TextDrawing, OutlineAndShadowDrawBehindTheText) {
    title().outline = true;
    title().shadow = true;
    const auto list = Ui::build_draw_list(scene());
    // One shadow, eight outline copies and the text itself, in that order from back to front.
    ASSERT_EQ(list.size(), 10u);
    const UiDrawCommand& text = list.back();
    EXPECT_EQ(text.color, Vec4(1, 1, 0, 0.5f));
    EXPECT_EQ(list[0].rect.position, text.rect.position + Vec2(2, 2)) << "shadow first";
    // The text's alpha is 0.5, so 0.3 is a shadow of 0.6 multiplied by it.
    EXPECT_EQ(list[0].color, Vec4(0, 0, 0, 0.3f)) << "fades with the text";
    for (std::size_t i = 1; i < 9; ++i) {
        EXPECT_EQ(list[i].image_key, text.image_key) << "the same pixels, tinted";
        EXPECT_EQ(list[i].color, Vec4(0, 0, 0, 0.5f));
        const Vec2 d = list[i].rect.position - text.rect.position;
        // The larger of the two offsets counts, so (2, 0) and (-2, 2) both pass while (1, 1) does
        // not.
        EXPECT_EQ(std::max(std::abs(d.x), std::abs(d.y)), 2.0f);
    }
}

// A translation longer than its box is drawn smaller, to half its size at most; one that fits
// keeps its size, and a text that asks for no fitting keeps it whatever happens.
TEST_F(TextDrawing, ALongTextShrinksToItsBoxDownToHalfItsSize) {
    auto drawn = [&] { return Ui::build_draw_list(scene()).back().rect; };
    // A copy taken before any case resizes the title; the width of 1560 used in the loop is
    // checked against it at the end.
    const Rect box = title().screen_rect();
    // Measured on the fixture's own text, one line at full size, and the base for every height
    // share below.
    const float full_height = drawn().size.y;
    struct Case {
        const char* text;
        float width; // of the box; 0 keeps the whole screen's
        bool wrap;
        bool fit;
        bool inside;  // the drawn text lies inside the box
        float height; // of the drawn text, as a share of the full size's, within 0.1
    };
    // The same French label shrinks to about 0.85 in 460 pixels when fitting is on, and overflows
    // at full size when it is off. The longest label stops at half size and still sticks out of
    // its 260 pixels.
    const Case cases[] = {
        {"Нічний лабіринт", 0, false, true, true, 1.0f},
        {"Нічний лабіринт", 460, true, true, true, 1.0f},
        {"Réinitialiser la progression", 460, false, true, true, 0.85f},
        {"Réinitialiser la progression", 460, false, false, false, 1.0f},
        {"Réinitialiser la progression de la partie entière", 260, false, true, false, 0.5f},
        {"Un deux trois quatre cinq six sept huit neuf dix onze douze", 310, true, true, true,
         0.6f},
    };
    FontLibrary fonts;
    for (const Case& c : cases) {
        title().text = c.text;
        // With stretched anchors the size is added to the parent's width: 460 gives 460 - 1560 =
        // -1100, and 1560 - 1100 leaves a box of 460.
        title().size = {c.width > 0 ? c.width - 1560 : 0, 100};
        title().wrap = c.wrap;
        title().bestFit = c.fit;
        const auto list = Ui::build_draw_list(scene());
        const Rect r = list.back().rect;
        EXPECT_EQ(r.size, Vec2(list.back().image->width, list.back().image->height))
            << c.text << ": drawn at the size it was rasterised, never squeezed";
        // Read again for each case, since the title has just been resized.
        const Rect room = title().screen_rect();
        // The right and bottom edges get one pixel of slack, the left and top none.
        const bool inside = r.min().x >= room.min().x && r.max().x <= room.max().x + 1 &&
                            r.min().y >= room.min().y && r.max().y <= room.max().y + 1;
        EXPECT_EQ(inside, c.inside) << c.text << " in " << room.size.x;
        // A wrapped text may take several lines, so its height says nothing direct about its font
        // size.
        if (!c.wrap) {
            EXPECT_NEAR(r.size.y / full_height, c.height, 0.1f) << c.text << " in " << room.size.x;
        }
        // The placement worked out with a separate font library must match the drawn rect exactly,
        // so a layout can be measured without building a list.
        EXPECT_EQ(title().placement(fonts).rect, r) << "what a check measures";
    }
    EXPECT_EQ(box.size.x, 1560.0f);
}

// The text is emptied before the first list is built, so the fonts would be opened only if the
// empty string itself reached the rasteriser.
TEST_F(TextDrawing, EmptyTextDrawsNothing) {
    title().text = "";
    EXPECT_TRUE(Ui::build_draw_list(scene()).empty());
    EXPECT_FALSE(ui_.painter().fonts_open());
}

} // namespace
} // namespace nm::test
