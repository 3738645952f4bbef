// The game's lines in Ukrainian, Spanish and French reach the screen whole: every glyph is in
// the font, and the drawn pixels match a reference the test composes from the font itself.

#include "engine/app/screen_overlays.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/services/services.h"
#include "engine/ui/element.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/render/gl_test_support.h"
#include "tests/support/scoped_context.h"

#include <cmath>
#include <gtest/gtest.h>

namespace nm {
namespace {

const char* const kLines[] = {
    "Нічний лабіринт: знайди останню кімнату, поки ще є їжа й ґанок.",
    "¡Sobrevive a la noche! Año, niño, pingüino: encuentra la última sala.",
    "Où êtes-vous ? Ça, élève, Noël, cœur : trouve la dernière salle.",
};

TEST(TextRender, UkrainianSpanishAndFrenchLinesDrawWithEveryGlyph) {
    std::string why;
    auto window = test::open_test_window(why);
    if (!window) {
        GTEST_SKIP() << why;
    }
    // Subsystems outlive the runtime that calls them.
    const test::ScopedContext context;
    ServicesSystem services({});
    UiSystem ui;
    RenderSystem render(*window);
    ScreenOverlays overlays(ui, services);
    Runtime runtime{SceneCatalogue{}};
    render.add_overlay([&](Renderer& r, int w, int h) { overlays.draw(r, runtime.scene(), w, h); });
    runtime.add_subsystem(ui);
    runtime.add_subsystem(render);
    Ui::set_screen_size({float(test::kWidth), float(test::kHeight)});

    Object& canvas = runtime.scene().create_object("Canvas");
    canvas.add_component<Canvas>();
    std::vector<Text*> texts;
    for (int i = 0; i < 3; ++i) {
        Object& o = runtime.scene().create_object("Line" + std::to_string(i), &canvas);
        Text& t = o.add_component<Text>();
        t.text = kLines[i];
        t.fontSize = 30;
        t.anchorMin = t.anchorMax = {0.5f, 0.0f};
        t.pivot = {0.5f, 0.0f};
        t.position = {0.0f, 140.0f + 120.0f * float(i)};
        t.size = {1500.0f, 80.0f};
        t.alignment = Align::center;
        t.color = {0.05f, 0.05f, 0.12f, 1.0f};
        texts.push_back(&t);
    }
    FontLibrary fonts;
    for (const char* line : kLines) {
        EXPECT_TRUE(fonts.has_glyphs(line)) << line;
    }

    render.set_capture(true);
    runtime.frame(1.0 / 60.0);
    const Picture& pic = render.captured();
    ASSERT_EQ(pic.width, test::kWidth);
    test::Image shot{pic.width, pic.height, pic.rgba};
    test::save_picture("text_lines", shot);

    // The reference: each line's own pixels, laid over the background where the interface put
    // them. The background is a flat clear colour (no camera), read from a corner.
    const glm::ivec4 bg = shot.at(2, 2);
    int compared = 0;
    for (const UiDrawCommand& cmd : ui.build_draw_list(runtime.scene())) {
        if (cmd.image == nullptr) {
            continue;
        }
        const RgbaImage& img = *cmd.image;
        const int x0 = int(std::lround(cmd.rect.position.x));
        const int y0 = int(std::lround(cmd.rect.position.y));
        double diff = 0.0;
        double ink = 0.0;
        int n = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const int sx = x0 + x;
                const int sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= shot.w || sy >= shot.h) {
                    continue;
                }
                const std::size_t i =
                    (std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4;
                const float a = img.pixels[i + 3] / 255.0f * cmd.color.a;
                for (int c = 0; c < 3; ++c) {
                    const float want = float(bg[c]) * (1.0f - a) + 255.0f * cmd.color[c] * a;
                    diff += std::abs(want - float(shot.at(sx, sy)[c]));
                }
                ink += a;
                ++n;
            }
        }
        ASSERT_GT(n, 0);
        EXPECT_GT(ink / n, 0.05) << "hardly any text was drawn";
        // Shadows and filtering differ a little from a straight composite.
        EXPECT_LT(diff / (3.0 * n), 12.0) << "the drawn text differs from its reference";
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

} // namespace
} // namespace nm
