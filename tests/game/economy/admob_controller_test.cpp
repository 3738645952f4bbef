// The ad controller against the desktop services answering themselves: the interstitial it
// preloads, what showing it answers, the fresh one after each close, and its banners.

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_services.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the ad controller inside a real runtime whose services run headless and answer by
// themselves. A test stores the "noads" flag, loads the one-object scene and steps frames at a
// sixtieth of a second, so sixty frames cover the one-second interstitial load. Results are read
// from the controller's answers, the log and the event counts, which the fixture clears before
// each test. The order matters: the flag goes in before the scene loads, and frames must run
// before a load or a close takes effect.
constexpr const char* kScene = R"({"name": "Ads", "objects": [
    {"name": "AdMob", "components": [{"type": "AdmobController"}]}]})";
constexpr const char* kOtherScene = R"({"name": "Other", "objects": []})";

ProductSettings ad_settings() {
    ProductSettings s;
    s.ad_app_id = "app~1";
    s.banner_unit = "app/banner";
    s.interstitial_unit = "app/interstitial";
    // One second is 60 steps of the fixture's frames(), which is why the tests wait 60 before
    // expecting a loaded ad.
    s.interstitial_load_seconds = 1.0;
    return s;
}

class AdmobControllerTest : public ::testing::Test {
protected:
    AdmobControllerTest()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          runtime_(folder_.catalogue({kScene, kOtherScene})) {
        nm::Events::reset();
        nm::Log::set_capture(false); // forgets the lines of earlier tests
        nm::Log::set_capture(true);
        context_.use(&store_);
        ProductSettings::install(&settings_);
        runtime_.add_subsystem(services_);
    }
    // Detaches the services while both sides are still alive; the members are destroyed after this
    // body, the runtime first because it is declared last.
    ~AdmobControllerTest() override { runtime_.remove_subsystem(services_); }

    // Loads the ad scene with "noads" set and runs its first frame.
    AdmobController& open(int noads) {
        // Stored before the load because the first frame already decides whether a banner is
        // requested.
        store_.set_int(keys::noads, noads);
        runtime_.load_scene_now(0);
        frames(1);
        AdmobController* c = runtime_.scene().find_component<AdmobController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }
    // Counts since the last Events::reset(), so a test that loops over cases has to reset between
    // them.
    static std::size_t shown() { return nm::Events::count("interstitial.show"); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    ProductSettings settings_ = ad_settings();
    nm::PrefStore store_;
    nm::ServicesSystem services_{nm::test::headless_services()};
    nm::Runtime runtime_;
};

class NoadsTest : public AdmobControllerTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoadsTest, InterstitialIsPreloadedWhateverNoadsSays) {
    AdmobController& c = open(GetParam());
    EXPECT_EQ(nm::Log::count_containing("ads: initialised for app~1"), 1u);
    ASSERT_NE(c.intersitional, nullptr);
    EXPECT_FALSE(c.intersitional->is_loaded());
    // Refused for both values of noads: an ad-free player also gets false until the interstitial
    // has loaded.
    EXPECT_FALSE(c.showIntersitionalAd());
    frames(60);
    EXPECT_TRUE(c.intersitional->is_loaded());
    EXPECT_EQ(nm::Log::count_containing("ads: interstitial app/interstitial loaded"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Noads, NoadsTest, ::testing::Values(0, 1));

TEST_F(AdmobControllerTest, AdFreePlayerGetsTrueWithoutAnAd) {
    AdmobController& c = open(1);
    frames(60);
    EXPECT_TRUE(c.showIntersitionalAd());
    EXPECT_EQ(shown(), 0u);
    EXPECT_FALSE(nm::Services::modal_open());
    // Not shown, so still loaded for the next ask.
    EXPECT_TRUE(c.showIntersitionalAd());
    EXPECT_EQ(shown(), 0u);
}

// Follows three rounds of show, close and reload; a show is answered with true only once the
// latest request has had its second to load.
TEST_F(AdmobControllerTest, EachCloseLoadsAFreshInterstitial) {
    AdmobController& c = open(0);
    frames(60);
    const nm::Interstitial* first = c.intersitional.get();
    EXPECT_TRUE(c.showIntersitionalAd());
    EXPECT_EQ(shown(), 1u);
    EXPECT_TRUE(nm::Services::modal_open());

    frames(1); // the test ad closes itself
    ASSERT_NE(c.intersitional.get(), first);
    EXPECT_FALSE(c.showIntersitionalAd()); // the new one has not loaded yet
    frames(60);
    EXPECT_TRUE(c.showIntersitionalAd());
    EXPECT_EQ(shown(), 2u);
    frames(1);
    frames(60);
    EXPECT_TRUE(c.showIntersitionalAd());
    EXPECT_EQ(shown(), 3u);
    // One request per close: three closes made three loads after the first.
    frames(61);
    // One load from opening the scene plus one after each of the three closes. The last wait is 61
    // frames: one for the close, 60 for the load.
    EXPECT_EQ(nm::Log::count_containing("ads: interstitial app/interstitial loaded"), 4u);
}

TEST_F(AdmobControllerTest, QaLoadedInterstitialIsShownAtOnce) {
    AdmobController& c = open(0);
    // Skips the one-second wait by marking the current interstitial loaded; the call answers false
    // when there is none, as after leaving the scene.
    ASSERT_TRUE(services_.ads().set_current_loaded(true));
    EXPECT_TRUE(c.showIntersitionalAd());
    EXPECT_EQ(shown(), 1u);
}

TEST_F(AdmobControllerTest, BannerIsRequestedOnlyWithoutTheAdFreeOption) {
    AdmobController& free = open(1);
    EXPECT_EQ(free.banner, nullptr);
    // Even a direct request is dropped for an ad-free player, so the count stays at zero.
    free.RequestBannerAd();
    EXPECT_EQ(nm::Events::count("banner.request"), 0u);

    AdmobController& c = open(0);
    EXPECT_EQ(nm::Events::count("banner.request"), 1u);
    ASSERT_NE(c.banner, nullptr);
    c.RequestBannerAd();
    c.RequestBannerAd();
    // One request from opening the scene and two made by hand; a repeated request is not merged
    // with the earlier one.
    EXPECT_EQ(nm::Events::count("banner.request"), 3u);
    bool drawn = false;
    for (const nm::OverlayItem& i : nm::Services::overlay({1280.0f, 720.0f})) {
        drawn = drawn || i.text == "app/banner";
    }
    EXPECT_TRUE(drawn);
}

TEST_F(AdmobControllerTest, LeavingTheSceneDestroysTheInterstitial) {
    AdmobController& c = open(0);
    // The shared pointer keeps the object alive past the scene, so its state can still be asked
    // after the unload.
    std::shared_ptr<nm::Interstitial> kept = c.intersitional;
    runtime_.load_scene_now(1);
    // One and a half seconds, longer than the load takes, so a request still pending from the old
    // scene would have finished by now.
    frames(90);
    EXPECT_FALSE(kept->is_loaded());
    EXPECT_FALSE(services_.ads().set_current_loaded(true));
}

TEST_F(AdmobControllerTest, SceneSettingsWinOverTheProductSettings) {
    store_.set_int(keys::noads, 0);
    runtime_.load_scene_now(1);
    nm::Object& o = runtime_.scene().create_object("AdMob");
    auto& c = o.add_component<AdmobController>();
    c.appId = "scene~app";
    c.bannerId = "scene/banner";
    // The ids are set before the component's first frame. One frame starts it and 60 complete the
    // loads; the interstitial id is left alone and so comes from the product settings.
    frames(61);
    EXPECT_EQ(nm::Log::count_containing("ads: initialised for scene~app"), 1u);
    EXPECT_EQ(nm::Log::count_containing("ads: banner scene/banner loaded"), 1u);
    EXPECT_EQ(nm::Log::count_containing("ads: interstitial app/interstitial loaded"), 1u);
}

// A screen's opening ad: "video" when ready, else a loaded interstitial, nothing when ad-free.
TEST_F(AdmobControllerTest, OpeningAdIsTheVideoWhenReadyElseTheInterstitial) {
    struct Case {
        bool video_ready;
        int noads;
        std::size_t videos;
        std::size_t interstitials;
    };
    for (const Case& c :
         {Case{true, 0, 1, 0}, Case{false, 0, 0, 1}, Case{true, 1, 0, 0}, Case{false, 1, 0, 0}}) {
        // Each case counts from zero, since the loop shares one fixture.
        nm::Events::reset();
        AdmobController& admob = open(c.noads);
        frames(60);
        services_.videos().set_ready("video", c.video_ready);
        ad_calls::show_opening_ad(&admob);
        EXPECT_EQ(nm::Events::count("video.show video"), c.videos) << c.video_ready << c.noads;
        EXPECT_EQ(shown(), c.interstitials) << c.video_ready << c.noads;
        // Gives a shown interstitial time to close itself before the next case loads the scene
        // again.
        frames(2);
    }
}

} // namespace
