// Every screen of the game on the phones it will meet: at each shape, with and without a notch
// and a banner, every control a finger can press lies inside the safe screen, clear of the
// banner's strip, and apart from every other control.

#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_catalogue.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/services/ad_network.h"
#include "engine/services/iap_button.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/game_texts.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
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

class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    ScreenLayout()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          settings_(ProductSettings::load(fs::path(NM_SOURCE_DIR) / "config" / "settings.json")),
          runtime_(
              nm::SceneCatalogue::load(fs::path(NM_SOURCE_DIR) / "scenes" / "catalogue.json")) {
        context_.use(&store_);
        ProductSettings::install(&settings_);
        TextTables::install(&nm::test::game_texts());
        runtime_.add_subsystem(services_);
        runtime_.add_subsystem(ui_);
        runtime_.add_subsystem(physics_);
    }
    ~ScreenLayout() override {
        runtime_.remove_subsystem(physics_);
        runtime_.remove_subsystem(ui_);
        runtime_.remove_subsystem(services_);
    }

    // The screen as the case has it, the scene started with every optional control shown.
    void open(const LayoutCase& c) {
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

// A hidden object that is or holds a control (a panel, the fire button...), to be shown alone.
std::vector<nm::Object*> hidden_panels(const nm::Scene& scene) {
    std::vector<nm::Object*> out;
    for (const auto& o : scene.objects()) {
        if (o->active_self() || o->destroyed() || o->name() == "Templates" ||
            (o->parent() != nullptr && !o->parent()->active_in_hierarchy())) {
            continue;
        }
        bool holds_controls = false;
        for (nm::Component* c : scene.components()) {
            const auto* e = dynamic_cast<const nm::UiElement*>(c);
            holds_controls |= e != nullptr && interactive(*e) && is_under(e->object(), *o);
        }
        if (holds_controls) {
            out.push_back(o.get());
        }
    }
    return out;
}

// The shown controls that a hidden control stands in for: those in exactly its place, as the
// sound-off button takes the sound-on button's (the screen shows one or the other, never both).
std::vector<nm::Object*> alternates_of(const nm::Scene& scene, const nm::Object& hidden) {
    std::vector<nm::Object*> out;
    const auto* own = hidden.get_component<nm::UiElement>();
    if (own == nullptr || !interactive(*own)) {
        return out;
    }
    const nm::Rect place = own->screen_rect();
    for (nm::Component* c : scene.components()) {
        const auto* e = dynamic_cast<const nm::UiElement*>(c);
        if (e != nullptr && &e->object() != &hidden && e->shown() && interactive(*e) &&
            inside(e->screen_rect(), place) && inside(place, e->screen_rect())) {
            out.push_back(&c->object());
        }
    }
    return out;
}

TEST_P(ScreenLayout, ControlsStayOnTheSafeScreenClearOfTheBannerAndApart) {
    open(GetParam());
    std::vector<std::string> found = faults("as opened");
    for (nm::Object* panel : hidden_panels(runtime_.scene())) {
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
// or not: a title and the way back, the health bar and the armor badge.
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
    {2, "HomeHint", "LeaveButton"},       {2, "HomeTitle", "LeaveButton"},
    {4, "TitlePanel", "BackButton"},      {4, "TitlePanel", "BodyPanel"},
    {4, "BodyPanel", "RecordsButton"},    {4, "TitlePanel", "TipsPanel"},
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

INSTANTIATE_TEST_SUITE_P(EveryPhone, ScreenLayout, ::testing::ValuesIn(all_cases()), case_name);

} // namespace
