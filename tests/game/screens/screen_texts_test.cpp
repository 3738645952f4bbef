// Every screen of the menus, the maze and the home in all four languages, at a 19.5:9 and a 16:9
// phone: each text's measured size, placed as the text element places it, fits its element and the
// screen. The pictures go beside the build (screen_VIEW_LANG_WxH.png) for a look.

#include "engine/app/screen_overlays.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/sdl_window.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/services/services.h"
#include "engine/ui/element.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "tests/support/game_texts.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_services.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace nm {
namespace {

namespace fs = std::filesystem;

// One phone screen in pixels. The same two numbers size the window, the headless services and the
// Ui screen, so the layout and the pictures agree.
struct Shape {
    int w;
    int h;
    const char* name;
};
// GoogleTest finds this by argument-dependent lookup and prints the ratio for a failing parameter
// instead of the struct's raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}
constexpr Shape kShapes[] = {{1560, 720, "19.5:9"}, {1280, 720, "16:9"}};
// Stored as they stand under the Language preference, and used again in the picture names and
// failure messages.
constexpr const char* kCodes[] = {"Eng", "Ukr", "Esp", "Fra"};

// A screen as the player sees it, with the panels it opens later (the intro story, the rate
// prompt, the reset question, the maze's info and death texts, the loading object) shown, so that
// their texts are measured too.
struct View {
    // The number handed to load_scene_now.
    int scene;
    // Names of objects to switch on once the scene has run a frame. A name the scene lacks is
    // passed over without a failure.
    std::vector<const char*> opened;
    const char* name;
};
const std::vector<View>& views() {
    static const std::vector<View> all{
        {0, {}, "menu"},
        {0, {"IntroPanel", "IntroLine0", "IntroLine1", "IntroLine2", "IntroLine3"}, "intro"},
        {0, {"RatePanel"}, "rate"},
        {0, {"Loading"}, "menu_loading"},
        {1, {}, "maze"},
        {1, {"SunInfoPanel", "DeathText", "SavedText", "ArmorBadge"}, "maze_panels"},
        {1, {"Loading"}, "maze_loading"},
        {2, {}, "home"},
        {2, {"Loading"}, "home_loading"},
        {4, {}, "info"},
        {4, {"Loading"}, "info_loading"},
        {5, {"YesButton", "NoButton"}, "settings"},
        {5, {"Loading"}, "settings_loading"},
        {6, {}, "shop"},
        {7, {}, "records"},
        {8, {}, "store"},
    };
    return all;
}

// Starts at the object itself and climbs through its parents, so the nearest canvas wins. Null
// means that no canvas lies above the object.
const Canvas* canvas_of(const Object& o) {
    for (const Object* p = &o; p != nullptr; p = p->parent()) {
        if (const auto* c = p->get_component<Canvas>()) {
            return c;
        }
    }
    return nullptr;
}

// The free room is split in halves and `where` counts how many go before the text: with start 100,
// room 200 and used 80, 0 gives 100, 1 gives 160 and 2 gives 220. A text wider than its room gets
// a negative share: used 240 with 1 starts at 80, so it sticks out on both sides.
float aligned(float start, float room, float used, int where) {
    return start + (room - used) * 0.5f * static_cast<float>(where);
}

// Compares the four edges one by one, so a text that is small enough but badly placed fails too.
// An edge may stick out by one pixel at most.
bool inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 1.0f; // rounding to whole pixels
    return inner.position.x >= outer.position.x - kSlack &&
           inner.position.y >= outer.position.y - kSlack &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x + kSlack &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y + kSlack;
}

std::string describe(const Rect& r) {
    std::ostringstream os;
    os << "(" << r.position.x << ", " << r.position.y << " " << r.size.x << "x" << r.size.y << ")";
    return os.str();
}

class ScreenTexts : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        // With no display, SDL is pointed at its offscreen driver. The last argument 0 keeps a
        // driver already chosen in the environment.
        if (std::getenv("DISPLAY") == nullptr) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        WindowOptions options;
        options.width = GetParam().w;
        options.height = GetParam().h;
        options.hidden = true;
        options.vsync = false;
        // A machine without a usable GL context skips the test. The skip returns from SetUp, but
        // TearDown still runs, with an empty dir_ and a null store_.
        try {
            window_ = std::make_unique<SdlWindow>(options);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no OpenGL ES window: " << e.what();
        }
        // The process id keeps test processes that run side by side out of each other's preference
        // database.
        dir_ = fs::temp_directory_path() / ("nm_screen_texts_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        store_ = std::make_unique<PrefStore>(dir_ / "prefs.sqlite");
        // A relative path, as is the catalogue's below: the test has to run from the directory
        // that holds config and scenes.
        settings_ = ProductSettings::load("config/settings.json");
        context_.use(store_.get());
        ProductSettings::install(&settings_);
        TextTables::install(&nm::test::game_texts());
    }
    void TearDown() override {
        // The context lets go of the store before the store is destroyed, and the directory goes
        // last, once the database in it is closed.
        context_.use(nullptr);
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    nm::test::ScopedContext context_;
    std::unique_ptr<SdlWindow> window_;
    fs::path dir_;
    std::unique_ptr<PrefStore> store_;
    ProductSettings settings_;
};

TEST_P(ScreenTexts, EveryTextFitsItsElementAndTheScreen) {
    const Shape shape = GetParam();
    ServicesSystem services(nm::test::headless_services({float(shape.w), float(shape.h)}));
    UiSystem ui;
    RenderSystem render(*window_);
    nm::ScreenOverlays overlays(ui, services);
    Runtime runtime(SceneCatalogue::load("scenes/catalogue.json"));
    // The scene is asked for at each draw, so this one callback serves every scene loaded in the
    // loop below.
    render.add_overlay([&](Renderer& r, int w, int h) { overlays.draw(r, runtime.scene(), w, h); });
    runtime.add_subsystem(services);
    runtime.add_subsystem(ui);
    runtime.add_subsystem(render);
    Ui::set_screen_size({float(shape.w), float(shape.h)});
    const Rect screen{{0.0f, 0.0f}, {float(shape.w), float(shape.h)}};
    FontLibrary fonts;

    for (const View& view : views()) {
        for (const char* code : kCodes) {
            // The widest values each screen shows: a long record, many coins.
            store_->delete_all();
            // The preferences are filled before the scene loads, so that the language and the wide
            // values are there from its first frame. The wipe before them keeps one view's values
            // from reaching the next.
            store_->set_string(keys::Language, code);
            store_->set_int(keys::history, 1);
            store_->set_int(keys::asked, 1);
            store_->set_int(keys::Settings, 1);
            store_->set_int(keys::Record, 9999);
            store_->set_int(keys::money, 9999999);
            store_->set_float(keys::Day, 36.0f);
            runtime.load_scene_now(view.scene);
            // The scene runs one frame before its panels are looked up, and the opened panels get
            // another before the frame that is captured.
            runtime.frame(1.0 / 60.0);
            for (const char* name : view.opened) {
                if (Object* o = runtime.scene().find_any(name)) {
                    o->set_active(true);
                }
            }
            runtime.frame(1.0 / 60.0);
            // Capture is on for this single frame, so the picture shows the same state that is
            // measured below.
            render.set_capture(true);
            runtime.frame(1.0 / 60.0);
            render.set_capture(false);
            const Picture& p = render.captured();
            const std::string tag = std::string(view.name) + " " + code + " " + shape.name;
            ASSERT_GT(p.width, 0) << tag;
            // Written before the checks, so a text that fails them has its picture to look at.
            write_png((fs::path(NM_RENDER_OUT) /
                       ("screen_" + std::string(view.name) + "_" + code + "_" +
                        std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png"))
                          .string(),
                      p.width, p.height, p.rgba.data());

            int measured = 0;
            for (const auto& object : runtime.scene().objects()) {
                const auto* t = object->get_component<Text>();
                if (t == nullptr || !t->shown() || t->text.empty()) {
                    continue;
                }
                const Canvas* canvas = canvas_of(*object);
                ASSERT_NE(canvas, nullptr) << object->name();
                const Rect rect = t->screen_rect();
                // The font size in real pixels: 30 at a canvas scale of 1.5 is 45. The floor of 1
                // keeps a tiny scale from asking for a zero-sized font.
                const int pixel_size =
                    std::max(1, static_cast<int>(std::lround(t->fontSize * canvas->scale())));
                // Zero stands for no wrapping. A wrapping text is measured at its element's width,
                // so it can then be too tall rather than too wide.
                const int wrap_width =
                    t->wrap ? std::max(1, static_cast<int>(std::lround(rect.size.x))) : 0;
                const glm::ivec2 m = fonts.measure(t->text, pixel_size, t->bold, wrap_width);
                const Vec2 used(static_cast<float>(m.x), static_cast<float>(m.y));
                const Rect drawn{
                    {aligned(rect.position.x, rect.size.x, used.x, static_cast<int>(t->alignment)),
                     aligned(rect.position.y, rect.size.y, used.y,
                             static_cast<int>(t->verticalAlignment))},
                    used};
                ++measured;
                // Fitting the element is not enough, as an element can itself reach past the
                // screen; hence the second check against the screen.
                EXPECT_TRUE(inside(drawn, rect))
                    << tag << ": \"" << object->name() << "\" (\"" << t->text << "\") needs " << m.x
                    << "x" << m.y << " in its element " << describe(rect);
                EXPECT_TRUE(inside(drawn, screen))
                    << tag << ": \"" << object->name() << "\" (\"" << t->text
                    << "\") is cut off by the screen's edge at " << describe(drawn);
            }
            // Without this, a view whose texts were all hidden or empty would pass with nothing
            // checked.
            EXPECT_GT(measured, 0) << tag;
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the suffix is built
// from the size, as 1560x720, and not from a ratio such as 19.5:9.
INSTANTIATE_TEST_SUITE_P(Phones, ScreenTexts, ::testing::ValuesIn(kShapes), [](const auto& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

} // namespace
} // namespace nm
