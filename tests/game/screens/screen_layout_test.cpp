// Every screen of the game on the phones it will meet: at each shape, with and without a notch
// and a banner, every control a finger can press lies inside the safe screen, clear of the
// banner's strip, and apart from every other control; and in every language, with the widest
// values and the texts that only come at run time, every text lies inside its box and the safe
// screen, off the banner, the controls, the map and every other text, and the map and the gun
// keep clear of the controls.

#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_catalogue.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/services/ad_network.h"
#include "engine/services/iap_button.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/game_economy.h"
#include "tests/support/game_texts.h"
#include "tests/support/scoped_context.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Phone {
    const char* shape;
    nm::Vec2 size;
};

// Landscape phones from the squarest to the longest, all 720 pixels tall.
const Phone kPhones[] = {{"4x3", {960, 720}},   {"5x3", {1200, 720}},    {"16x9", {1280, 720}},
                         {"18x9", {1440, 720}}, {"19_5x9", {1560, 720}}, {"20x9", {1600, 720}}};
constexpr float kNotch = 90.0f;
constexpr int kScenes = 9;

struct LayoutCase {
    int scene;
    Phone phone;
    bool notch;
    bool banner;
};

std::string case_name(const ::testing::TestParamInfo<LayoutCase>& info) {
    const LayoutCase& c = info.param;
    return "scene" + std::to_string(c.scene) + "_" + c.phone.shape + (c.notch ? "_notch" : "") +
           (c.banner ? "_banner" : "");
}

std::vector<LayoutCase> all_cases() {
    std::vector<LayoutCase> out;
    for (int scene = 0; scene < kScenes; ++scene) {
        for (const Phone& phone : kPhones) {
            for (const bool notch : {false, true}) {
                for (const bool banner : {false, true}) {
                    out.push_back({scene, phone, notch, banner});
                }
            }
        }
    }
    return out;
}

std::string describe(const nm::Rect& r) {
    std::ostringstream os;
    os << "(" << r.position.x << ", " << r.position.y << ", " << r.size.x << " x " << r.size.y
       << ")";
    return os.str();
}

bool inside(const nm::Rect& inner, const nm::Rect& outer) {
    constexpr float kSlack = 0.5f; // rounding of the layout
    return inner.min().x >= outer.min().x - kSlack && inner.min().y >= outer.min().y - kSlack &&
           inner.max().x <= outer.max().x + kSlack && inner.max().y <= outer.max().y + kSlack;
}

bool overlap(const nm::Rect& a, const nm::Rect& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
           b.min().y < a.max().y;
}

bool is_under(const nm::Object& o, const nm::Object& ancestor) {
    for (const nm::Object* p = &o; p != nullptr; p = p->parent()) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

// What a finger presses: buttons, purchase buttons, sliders and sticks that take the pointer
// (a health bar drawn as a slider is not one).
bool interactive(const nm::UiElement& e) {
    const nm::Object& o = e.object();
    const auto* slider = dynamic_cast<const nm::Slider*>(&e);
    return e.raycastTarget && (o.get_component<nm::Button>() != nullptr ||
                               o.get_component<nm::IapButton>() != nullptr ||
                               (slider != nullptr && slider->interactable) ||
                               dynamic_cast<const nm::Joystick*>(&e) != nullptr);
}

// Whether what a press at the element's centre reaches is a panel over it (not the element,
// its own parts, or another control, which would be a clash).
bool covered_by_panel(const nm::Scene& scene, const nm::UiElement& e) {
    const nm::UiElement* top = nm::Ui::hit_test(scene, e.screen_rect().center());
    if (top == nullptr || is_under(top->object(), e.object())) {
        return false;
    }
    for (const nm::Object* o = &top->object(); o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            const auto* owner = dynamic_cast<const nm::UiElement*>(c.get());
            if (owner != nullptr && interactive(*owner)) {
                return false;
            }
        }
    }
    return true;
}

class Screens : public ::testing::Test {
protected:
    Screens()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          settings_(ProductSettings::load(fs::path(NM_SOURCE_DIR) / "config" / "settings.json")),
          runtime_(
              nm::SceneCatalogue::load(fs::path(NM_SOURCE_DIR) / "scenes" / "catalogue.json")) {
        context_.use(&store_);
        ProductSettings::install(&settings_);
        TextTables::install(&nm::test::game_texts());
        Economy::install(&nm::test::game_economy());
        runtime_.add_subsystem(services_);
        runtime_.add_subsystem(ui_);
        runtime_.add_subsystem(physics_);
    }
    ~Screens() override {
        runtime_.remove_subsystem(physics_);
        runtime_.remove_subsystem(ui_);
        runtime_.remove_subsystem(services_);
    }

    // The screen as the case has it, the scene started with every optional control shown; in
    // `code`'s language, with the widest values the screens show when `widest`.
    void open(const LayoutCase& c, const char* code = "Eng", bool widest = false) {
        store_.set_string(keys::Language, code);
        if (widest) {
            store_.set_int(keys::money, 999999999);
            store_.set_int(keys::skill, 999999999);
            store_.set_int(keys::Record, 999999);
            store_.set_float(keys::Day, 83333.0f); // 999996 hours on the records screen
            store_.set_int(keys::d, 32767);        // the clock's last hour
            store_.set_int(keys::patron, 999);
            for (const auto key : {keys::MAP, keys::Gun, keys::armor60}) {
                store_.set_int(key, 1);
            }
        }
        nm::Ui::set_screen_size(c.phone.size);
        nm::Ui::set_safe_area({.left = c.notch ? kNotch : 0.0f});
        store_.set_int(keys::noads, c.banner ? 0 : 1);
        store_.set_int(keys::Settings, 1);
        store_.set_int(keys::history, 1);
        // The first-start panel is one of the hidden panels shown alone below.
        store_.set_int(keys::firstOpen, 1);
        runtime_.load_scene_now(c.scene);
        frames(3);
        if (c.banner && !services_.ads().banner_strip()) {
            // Screens that show no banner of their own must leave room for one all the same.
            banner_ =
                nm::Ads::create_banner("test/banner", nm::AdSize::Banner, nm::AdPosition::Bottom);
            banner_->load({});
        }
        ASSERT_EQ(services_.ads().banner_strip().has_value(), c.banner);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }

    // Every fault of the screen as it shows now, one line each.
    std::vector<std::string> faults(const std::string& state) {
        const nm::SafeArea safe = nm::Ui::safe_area();
        const nm::Vec2 screen = nm::Ui::screen_size();
        const nm::Rect safe_rect{{safe.left, safe.top},
                                 screen - nm::Vec2(safe.left + safe.right, safe.top + safe.bottom)};
        const auto strip = services_.ads().banner_strip();
        std::vector<const nm::UiElement*> shown;
        std::vector<std::string> out;
        const nm::Scene& scene = runtime_.scene();
        for (nm::Component* c : scene.components()) {
            const auto* e = dynamic_cast<const nm::UiElement*>(c);
            if (e == nullptr || !e->shown() || !interactive(*e)) {
                continue;
            }
            const nm::Rect r = e->screen_rect();
            const std::string name = state + ": \"" + e->object().name() + "\" " + describe(r);
            if (!inside(r, safe_rect)) {
                out.push_back(name + " leaves the safe screen " + describe(safe_rect));
            }
            if (strip && overlap(r, nm::Rect{{strip->x, strip->y}, {strip->w, strip->h}})) {
                out.push_back(name + " reaches into the banner's strip");
            }
            // Controls under a panel that covers them take no press, so they cannot clash.
            if (!covered_by_panel(scene, *e)) {
                shown.push_back(e);
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const nm::Object& a = shown[i]->object();
                const nm::Object& b = shown[j]->object();
                if (is_under(a, b) || is_under(b, a)) {
                    continue;
                }
                if (overlap(shown[i]->screen_rect(), shown[j]->screen_rect())) {
                    out.push_back(state + ": \"" + a.name() + "\" " +
                                  describe(shown[i]->screen_rect()) + " overlaps \"" + b.name() +
                                  "\" " + describe(shown[j]->screen_rect()));
                }
            }
        }
        return out;
    }

    static nm::ServicesSystem::Options options() {
        nm::ServicesSystem::Options o;
        o.auto_answer = true;
        return o;
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PrefStore store_;
    ProductSettings settings_;
    nm::ServicesSystem services_{options()};
    nm::UiSystem ui_;
    nm::PhysicsSystem physics_;
    nm::AudioSystem audio_{nm::SoundOutput::None};
    nm::Runtime runtime_;
    std::shared_ptr<nm::BannerView> banner_;
};

class ScreenLayout : public Screens, public ::testing::WithParamInterface<LayoutCase> {};

// The hidden objects, under shown parents, that are or hold an element `wanted` takes: a panel,
// the fire button, a message, a line still to come. Each is shown alone.
std::vector<nm::Object*> hidden_holding(const nm::Scene& scene,
                                        const std::function<bool(const nm::UiElement&)>& wanted) {
    std::vector<nm::Object*> out;
    for (const auto& o : scene.objects()) {
        if (o->active_self() || o->destroyed() || o->name() == "Templates" ||
            (o->parent() != nullptr && !o->parent()->active_in_hierarchy())) {
            continue;
        }
        bool holds = false;
        for (nm::Component* c : scene.components()) {
            const auto* e = dynamic_cast<const nm::UiElement*>(c);
            holds |= e != nullptr && wanted(*e) && is_under(e->object(), *o);
        }
        if (holds) {
            out.push_back(o.get());
        }
    }
    return out;
}

// The shown controls or texts that a hidden one stands in for: those in exactly its place, as the
// sound-off button takes the sound-on button's (the screen shows one or the other, never both).
std::vector<nm::Object*> alternates_of(const nm::Scene& scene, const nm::Object& hidden) {
    std::vector<nm::Object*> out;
    const auto* own = hidden.get_component<nm::UiElement>();
    const bool text = dynamic_cast<const nm::Text*>(own) != nullptr;
    if (own == nullptr || !(interactive(*own) || text)) {
        return out;
    }
    const nm::Rect place = own->screen_rect();
    for (nm::Component* c : scene.components()) {
        const auto* e = dynamic_cast<const nm::UiElement*>(c);
        if (e != nullptr && &e->object() != &hidden && e->shown() &&
            (text ? dynamic_cast<const nm::Text*>(e) != nullptr : interactive(*e)) &&
            inside(e->screen_rect(), place) && inside(place, e->screen_rect())) {
            out.push_back(&c->object());
        }
    }
    return out;
}

TEST_P(ScreenLayout, ControlsStayOnTheSafeScreenClearOfTheBannerAndApart) {
    open(GetParam());
    std::vector<std::string> found = faults("as opened");
    for (nm::Object* panel : hidden_holding(runtime_.scene(), interactive)) {
        panel->set_active(true);
        const std::vector<nm::Object*> replaced = alternates_of(runtime_.scene(), *panel);
        for (nm::Object* o : replaced) {
            o->set_active(false);
        }
        const auto more = faults("with \"" + panel->name() + "\" shown");
        found.insert(found.end(), more.begin(), more.end());
        for (nm::Object* o : replaced) {
            o->set_active(true);
        }
        panel->set_active(false);
    }
    std::string all;
    for (const auto& f : found) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(found.empty()) << all;
}

// Things that share a row or a column of the screen and must not run into each other, shown
// or not: a title and the way back, the health bar and the armor badge or the wallet.
struct Apart {
    int scene;
    const char* first;
    const char* second;
};

const Apart kApart[] = {
    {0, "TitlePanel", "QuitButton"},      {0, "TitlePanel", "SettingsButton"},
    {0, "PlayButton", "InfoButton"},      {0, "RewardButton", "PlayButton"},
    {0, "LanguageButton", "TitlePanel"},  {0, "HomePageButton", "TitlePanel"},
    {1, "HoursPanel", "HealthPanel"},     {1, "HealthPanel", "ArmorBadge"},
    {1, "ArmorBadge", "SaveButton"},      {1, "HealthPanel", "SavedText"},
    {1, "WalletPanel", "HealthPanel"},    {1, "HoursPanel", "WalletPanel"},
    {2, "HomeHint", "LeaveButton"},       {2, "HomeTitle", "LeaveButton"},
    {4, "TitlePanel", "BackButton"},      {4, "TitlePanel", "TipsPanel"},
    {4, "TipsPanel", "RecordsButton"},    {5, "SoundOnButton", "ChangeButton"},
    {5, "ChangeButton", "ResetButton"},   {5, "TitlePanel", "BackButton"},
    {5, "TitlePanel", "ControlsCaption"}, {6, "TitlePanel", "BackButton"},
    {7, "TitlePanel", "BackButton"},      {8, "TitlePanel", "BackButton"},
    {8, "TitlePanel", "Buy_small_bag"},
};

TEST_P(ScreenLayout, NeighboursStayApart) {
    open(GetParam());
    for (const Apart& a : kApart) {
        if (a.scene != GetParam().scene) {
            continue;
        }
        nm::Object* first = runtime_.scene().find_any(a.first);
        nm::Object* second = runtime_.scene().find_any(a.second);
        ASSERT_NE(first, nullptr) << a.first;
        ASSERT_NE(second, nullptr) << a.second;
        first->set_active(true);
        second->set_active(true);
        const nm::Rect r1 = first->get_component<nm::UiElement>()->screen_rect();
        const nm::Rect r2 = second->get_component<nm::UiElement>()->screen_rect();
        EXPECT_FALSE(overlap(r1, r2))
            << a.first << " " << describe(r1) << " runs into " << a.second << " " << describe(r2);
    }
}

// Where the gun and its muzzle flash fall on the screen, from the first camera's view: the
// corners of each part's unit mesh, projected as the renderer projects them. None while no gun
// shows.
std::optional<nm::Rect> gun_on_screen(const nm::Scene& scene) {
    const nm::Object* gun = scene.find("Gun");
    const nm::Object* eye = scene.find("FirstPersonCharacter");
    if (gun == nullptr || eye == nullptr) {
        return std::nullopt;
    }
    const auto* camera = eye->get_component<nm::Camera>();
    const nm::Vec2 screen = nm::Ui::screen_size();
    const glm::mat4 view_projection =
        glm::perspectiveLH_NO(glm::radians(camera->fov), screen.x / screen.y, camera->near_plane,
                              camera->far_plane) *
        glm::inverse(eye->transform().local_to_world());
    nm::Vec2 low(1e9f);
    nm::Vec2 high(-1e9f);
    std::vector<const nm::Object*> parts{gun};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The muzzle flash counts while hidden: it shows with every shot.
        parts.insert(parts.end(), parts[i]->children().begin(), parts[i]->children().end());
        if (parts[i]->get_component<nm::MeshRenderer>() == nullptr) {
            continue;
        }
        const glm::mat4 m = view_projection * parts[i]->transform().local_to_world();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 p = m * glm::vec4((corner & 1) - 0.5f, ((corner >> 1) & 1) - 0.5f,
                                              ((corner >> 2) & 1) - 0.5f, 1.0f);
            const nm::Vec2 at((p.x / p.w + 1.0f) * 0.5f * screen.x,
                              (1.0f - p.y / p.w) * 0.5f * screen.y);
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
    }
    return nm::Rect{low, high - low};
}

// Texts the game writes only at run time, at their longest, on the object that shows them.
struct RunTimeText {
    int scene;
    const char* object;
    std::function<std::string(const LanguageTexts&)> text;
};
const std::vector<RunTimeText>& run_time_texts() {
    static const std::vector<RunTimeText> all{
        {1, "NightWarning", [](const auto& l) { return l.text("maze.nightFalls"); }},
        {1, "NightWarning", [](const auto& l) { return l.text("maze.dayBreaks"); }},
        {1, "message", [](const auto& l) { return l.text("maze.spiders"); }},
        {1, "CoinsGained", [](const auto&) { return "+1000"; }},
        {1, "SkillGained", [](const auto&) { return "+1000"; }},
        {7, "RecordsRank", [](const auto& l) { return l.text("records.top", 100000); }},
    };
    // Every caption of a sound cue, on its panel; a spider's steps from each side.
    static const std::vector<RunTimeText> with_captions = [] {
        std::vector<RunTimeText> v = all;
        for (const char* cue :
             {"gateClosing", "gateOpening", "spiderShrieks", "hurt", "zombie", "pickup", "shot"}) {
            v.push_back({1, "Caption",
                         [cue](const auto& l) { return l.text("captions." + std::string(cue)); }});
        }
        for (const char* side : {"ahead", "behind", "left", "right"}) {
            v.push_back({1, "Caption", [side](const auto& l) {
                             return "[" + l.text("captions.spiderSteps") + ", " +
                                    l.text("captions." + std::string(side)) + "]";
                         }});
        }
        return v;
    }();
    return with_captions;
    return all;
}

// Whether what `below` draws at `drawn` is out of sight behind an opaque picture or panel drawn
// after it (an open panel over the screen, the loading cover); `below` null is the 3D view,
// which every picture is drawn after.
bool hidden_behind(const nm::Scene& scene, const nm::Object* below, const nm::Rect& drawn) {
    bool after = below == nullptr;
    for (const auto& o : scene.objects()) {
        if (o.get() == below) {
            after = true;
            continue;
        }
        const auto* image = after ? o->get_component<nm::Image>() : nullptr;
        constexpr float kOpaque = 0.85f;
        if (image != nullptr && image->shown() && image->shown_color().a >= kOpaque &&
            (below == nullptr || !is_under(*below, *o)) && inside(drawn, image->screen_rect())) {
            return true;
        }
    }
    return false;
}

// Whether a text's glyphs lie within a rect, give or take the rounding to whole pixels and the
// one pixel a text may take beyond its box when it is fitted.
bool within(const nm::Rect& glyphs, const nm::Rect& outer) {
    constexpr float kTextSlack = 1.5f;
    return inside(
        nm::Rect{glyphs.position + nm::Vec2(kTextSlack), glyphs.size - nm::Vec2(2.0f * kTextSlack)},
        outer);
}

// Whether a label fits the control it is on: its rect, or its circle for a round one.
bool fits_control(const nm::Rect& label, const nm::UiElement& control) {
    const nm::Rect r = control.screen_rect();
    const auto* image = dynamic_cast<const nm::Image*>(&control);
    if (image == nullptr || image->shape != nm::UiShape::circle) {
        return within(label, r);
    }
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    const nm::Vec2 half = glm::abs(label.center() - r.center()) + label.size * 0.5f;
    return glm::length(half) <= radius + 1.5f;
}

// Whether `above` belongs to a layer that covers the whole screen and takes its presses (an
// open dialog's backdrop) drawn after `below`: a dialog lies over the screen under it.
bool overlaid(const nm::Scene& scene, const nm::Object& below, const nm::Object& above) {
    const nm::Rect area = nm::Ui::layout_area();
    bool after = false;
    for (const auto& o : scene.objects()) {
        after |= o.get() == &below;
        const auto* image = after ? o->get_component<nm::Image>() : nullptr;
        if (image != nullptr && image->shown() && image->raycastTarget && is_under(above, *o) &&
            !is_under(below, *o) && inside(area, image->screen_rect())) {
            return true;
        }
    }
    return false;
}

// Every fault of the texts, the map and the gun on the screen as it shows now, one line each.
std::vector<std::string> text_faults(const nm::Scene& scene,
                                     const std::optional<nm::OverlayItem>& strip,
                                     nm::FontLibrary& fonts, const std::string& state) {
    const nm::SafeArea safe = nm::Ui::safe_area();
    const nm::Rect safe_rect{{safe.left, safe.top},
                             nm::Ui::screen_size() -
                                 nm::Vec2(safe.left + safe.right, safe.top + safe.bottom)};
    const std::optional<nm::Rect> banner =
        strip ? std::optional<nm::Rect>(nm::Rect{{strip->x, strip->y}, {strip->w, strip->h}})
              : std::nullopt;
    std::vector<const nm::UiElement*> controls;
    std::vector<std::pair<nm::Text*, nm::Rect>> texts;
    for (nm::Component* c : scene.components()) {
        auto* e = dynamic_cast<nm::UiElement*>(c);
        if (e == nullptr || !e->shown()) {
            continue;
        }
        if (interactive(*e) && !covered_by_panel(scene, *e) &&
            !hidden_behind(scene, &e->object(), e->screen_rect())) {
            controls.push_back(e);
        }
        auto* t = dynamic_cast<nm::Text*>(e);
        if (t != nullptr && !t->text.empty()) {
            const nm::Rect drawn = t->placement(fonts).rect;
            if (!hidden_behind(scene, &t->object(), drawn)) {
                texts.emplace_back(t, drawn);
            }
        }
    }
    const nm::Object* map_object = scene.find("MazeMap");
    const auto* map = map_object != nullptr ? map_object->get_component<nm::UiElement>() : nullptr;
    if (map != nullptr && (!map->shown() || hidden_behind(scene, map_object, map->screen_rect()))) {
        map = nullptr;
    }
    auto gun = gun_on_screen(scene);
    if (gun && hidden_behind(scene, nullptr, *gun)) {
        gun.reset();
    }
    std::vector<std::string> out;
    auto clear_of_controls = [&](const std::string& what, const nm::Rect& r,
                                 const nm::Object* own) {
        for (const nm::UiElement* c : controls) {
            if ((own == nullptr ||
                 (!is_under(*own, c->object()) && !overlaid(scene, *own, c->object()))) &&
                overlap(r, c->screen_rect())) {
                out.push_back(state + ": " + what + " " + describe(r) + " lies over \"" +
                              c->object().name() + "\" " + describe(c->screen_rect()));
            }
        }
        if (banner && overlap(r, *banner)) {
            out.push_back(state + ": " + what + " " + describe(r) + " lies under the banner");
        }
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& [t, r] = texts[i];
        const std::string what = "\"" + t->object().name() + "\" (\"" + t->text + "\")";
        if (!within(r, t->screen_rect())) {
            out.push_back(state + ": " + what + " needs " + describe(r) + " in its box " +
                          describe(t->screen_rect()));
        }
        if (!within(r, safe_rect)) {
            out.push_back(state + ": " + what + " " + describe(r) + " leaves the safe screen");
        }
        clear_of_controls(what, r, &t->object());
        for (const nm::UiElement* c : controls) {
            // A label laid over its control (not one beside it, as the ammunition count).
            if (is_under(t->object(), c->object()) && overlap(t->screen_rect(), c->screen_rect()) &&
                !fits_control(r, *c)) {
                out.push_back(state + ": " + what + " " + describe(r) +
                              " does not fit its control " + describe(c->screen_rect()));
            }
        }
        if (map != nullptr && !is_under(t->object(), map->object()) &&
            overlap(r, map->screen_rect())) {
            out.push_back(state + ": " + what + " " + describe(r) + " lies over the map");
        }
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const nm::Object& other = texts[j].first->object();
            // Two texts side by side keep a gap, so that a long number and its unit read apart.
            constexpr float kGap = 3.0f;
            const nm::Rect apart{r.position - nm::Vec2(kGap, 0.0f),
                                 r.size + nm::Vec2(2.0f * kGap, 0.0f)};
            if (overlap(apart, texts[j].second) && !overlaid(scene, t->object(), other) &&
                !overlaid(scene, other, t->object())) {
                out.push_back(state + ": " + what + " " + describe(r) + " runs into \"" +
                              texts[j].first->object().name() + "\" (\"" + texts[j].first->text +
                              "\") " + describe(texts[j].second));
            }
        }
    }
    if (map != nullptr) {
        clear_of_controls("the map", map->screen_rect(), &map->object());
    }
    if (gun) {
        clear_of_controls("the gun", *gun, nullptr);
    }
    return out;
}

TEST_P(ScreenLayout, TextsStayInTheirBoxesOnTheSafeScreenClearOfControlsInEveryLanguage) {
    std::vector<std::string> found;
    nm::FontLibrary fonts;
    for (const char* code : kLanguages) {
        open(GetParam(), code, true);
        const nm::Scene& scene = runtime_.scene();
        const auto strip = services_.ads().banner_strip();
        const std::string lang = std::string(code) + ", ";
        auto look = [&](const std::string& state) {
            const auto more = text_faults(scene, strip, fonts, lang + state);
            found.insert(found.end(), more.begin(), more.end());
        };
        look("as opened");
        for (nm::Object* panel : hidden_holding(scene, [](const nm::UiElement& e) {
                 const auto* t = dynamic_cast<const nm::Text*>(&e);
                 return t != nullptr && !t->text.empty();
             })) {
            std::vector<nm::Object*> shown{panel};
            for (std::size_t i = 0; i < shown.size(); ++i) {
                for (nm::Object* child : shown[i]->children()) {
                    if (child->get_component_in_children<nm::Button>() == nullptr) {
                        shown.push_back(child);
                    }
                }
            }
            std::vector<nm::Object*> woken;
            for (nm::Object* o : shown) {
                if (!o->active_self()) {
                    o->set_active(true);
                    woken.push_back(o);
                }
            }
            const std::vector<nm::Object*> replaced = alternates_of(scene, *panel);
            for (nm::Object* o : replaced) {
                o->set_active(false);
            }
            look("with \"" + panel->name() + "\" shown");
            for (nm::Object* o : replaced) {
                o->set_active(true);
            }
            for (nm::Object* o : woken) {
                o->set_active(false);
            }
        }
        const LanguageTexts& texts = *language_texts(code);
        for (const RunTimeText& r : run_time_texts()) {
            nm::Object* o = r.scene == GetParam().scene ? scene.find_any(r.object) : nullptr;
            if (o == nullptr) {
                continue;
            }
            auto* t = o->get_component<nm::Text>();
            const std::string before = t->text;
            // It shows with the panels that hold it.
            std::vector<nm::Object*> woken;
            for (nm::Object* up = o; up != nullptr; up = up->parent()) {
                if (!up->active_self()) {
                    up->set_active(true);
                    woken.push_back(up);
                }
            }
            t->text = r.text(texts);
            look("showing \"" + t->text + "\"");
            t->text = before;
            for (nm::Object* w : woken) {
                w->set_active(false);
            }
        }
    }
    std::string all;
    for (const auto& f : found) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(found.empty()) << found.size() << " faults:" << all;
}

// Whether a text has a word in it (and is not only numbers and signs, which every language
// shares).
bool has_words(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// Words that are the same in English and in that language, and signs drawn with letters (the
// pause button's bars, the shop's cross on what is not owned).
bool same_word(std::string_view code, std::string_view text) {
    static const std::pair<std::string_view, std::string_view> kShared[] = {{"Esp", "no"}};
    static const std::string_view kSigns[] = {"II", "X"};
    return std::ranges::find(kShared, std::pair{code, text}) != std::end(kShared) ||
           std::ranges::find(kSigns, text) != std::end(kSigns);
}

using Translations = Screens;

// Every text of every screen, shown or still hidden, written in the player's language: none of
// them is left as the English screen has it, but for numbers, signs and shared words.
TEST_F(Translations, NoScreenLeavesEnglishInAnotherLanguage) {
    const LayoutCase phone{0, kPhones[4], false, false};
    std::vector<std::string> found;
    for (int scene = 0; scene < kScenes; ++scene) {
        auto texts_of = [&](const char* code) {
            LayoutCase c = phone;
            c.scene = scene;
            open(c, code, true);
            std::vector<std::pair<std::string, std::string>> out;
            for (const auto& o : runtime_.scene().objects()) {
                if (const auto* t = o->get_component<nm::Text>()) {
                    out.emplace_back(o->name(), t->text);
                }
            }
            return out;
        };
        const auto english = texts_of("Eng");
        for (const char* code : {"Ukr", "Esp", "Fra"}) {
            const auto other = texts_of(code);
            ASSERT_EQ(other.size(), english.size()) << "scene " << scene;
            for (std::size_t i = 0; i < english.size(); ++i) {
                if (has_words(english[i].second) && other[i].second == english[i].second &&
                    !same_word(code, other[i].second)) {
                    found.push_back("scene " + std::to_string(scene) + ", " + code + ": \"" +
                                    english[i].first + "\" still reads \"" + english[i].second +
                                    "\"");
                }
            }
        }
    }
    std::string all;
    for (const auto& f : found) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(found.empty()) << found.size() << " texts left in English:" << all;
}

// The relative luminance of a colour and the contrast of two, as the readability guidelines for
// the web reckon them: 4.5 to 1 is the least for text to be read with ease.
float luminance(nm::Vec3 c) {
    auto linear = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float contrast(nm::Vec3 a, nm::Vec3 b) {
    const float la = luminance(a);
    const float lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
nm::Vec3 over(nm::Vec4 top, nm::Vec3 below) {
    return nm::Vec3(top) * top.a + below * (1.0f - top.a);
}

// Every text of the maze's interface, over a world as dark as the night's and as bright as the
// day's sky (black and white bound both): what is behind it (its panel or button, and the halo
// of its outline or shadow) keeps it readable.
TEST_F(Screens, MazeTextsAreReadableByDayAndByNight) {
    open({1, kPhones[4], false, false}, "Eng", true);
    const nm::Scene& scene = runtime_.scene();
    std::vector<std::string> found;
    for (const auto& o : scene.objects()) {
        const auto* t = o->get_component<nm::Text>();
        if (t == nullptr || t->text.empty()) {
            continue;
        }
        const nm::Vec2 centre = t->screen_rect().center();
        for (const auto& [world, name] :
             {std::pair{nm::Vec3(0.0f), "night"}, std::pair{nm::Vec3(1.0f), "day"}}) {
            nm::Vec3 behind = world;
            for (const auto& b : scene.objects()) {
                if (b == o) {
                    break;
                }
                // What the text is drawn on when it shows: its own panels and buttons, and
                // what else shows under it now.
                const auto* image = b->get_component<nm::Image>();
                if (image != nullptr && (is_under(*o, *b) || b->active_in_hierarchy()) &&
                    image->screen_rect().contains(centre)) {
                    behind = over(image->shown_color(), behind);
                }
            }
            // A halo helps where it stands out more than what it is drawn on.
            float c = contrast(nm::Vec3(t->color), behind);
            if (t->outline || t->shadow) {
                const nm::Vec4 halo = t->outline ? t->outlineColor : t->shadowColor;
                c = std::max(c, contrast(nm::Vec3(t->color), over(halo, behind)));
            }
            if (c < 4.5f) {
                found.push_back("\"" + o->name() + "\" (\"" + t->text + "\") by " + name +
                                ": contrast " + std::to_string(c));
            }
        }
    }
    std::string all;
    for (const auto& f : found) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(found.empty()) << found.size() << " texts hard to read:" << all;
}

INSTANTIATE_TEST_SUITE_P(EveryPhone, ScreenLayout, ::testing::ValuesIn(all_cases()), case_name);

} // namespace
