// The desktop services frame by frame: interstitial loading, showing and closing, banners,
// video readiness and endings, the purchase sheet, and the overlays they draw.

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/services/iap_button.h"
#include "engine/services/overlay_layout.h"
#include "engine/services/services.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_types.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nm {
namespace {

// Hears completed purchases, as the game's granter does, and acknowledges them when told to.
class Listener : public PurchaseListener {
public:
    std::vector<std::string> heard;
    std::vector<std::string> tokens;
    std::string refuse; // the reason given for every purchase; empty: none refused
    PurchaseService* acknowledge_to = nullptr; // acknowledges every purchase it hears there
    int batches = 0;
    void OnPurchasesComplete(std::span<const Product> purchases) override {
        ++batches;
        std::vector<std::string> done;
        for (const Product& p : purchases) {
            heard.push_back(p.definition.id + "|" + p.title + "|" + p.price);
            tokens.push_back(p.transaction_id);
            done.push_back(p.transaction_id);
        }
        if (acknowledge_to != nullptr) {
            acknowledge_to->acknowledge(done);
        }
    }
    std::string refusal(std::string_view /*product_id*/) override { return refuse; }
};

// Overlay positions depend on the screen size, so looking up a label and clicking on it must use
// the same one.
constexpr Vec2 kScreen{1280.0f, 720.0f};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Events and captured log lines are shared by the whole process, and the tests below count
        // both exactly.
        Events::reset();
        Log::set_capture(false); // forgets the lines of earlier tests
        Log::set_capture(true);
    }
    void TearDown() override {
        if (services_) {
            // services_ is declared after runtime_ and so is destroyed first. Taking it out here
            // keeps the runtime from holding a subsystem that is gone.
            runtime_.remove_subsystem(*services_);
        }
    }

    ServicesSystem& start(bool auto_answer = false) {
        ServicesSystem::Options options;
        options.auto_answer = auto_answer;
        options.interstitial_load_seconds = 0.5;
        options.products = {{{"big_bag"}, "Big bag", "$4.99", {}}};
        services_.emplace(std::move(options));
        runtime_.add_subsystem(*services_);
        return *services_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
            Input::end_frame();
        }
    }
    // A mouse press and release at `p`, one frame each.
    void click(Vec2 p) {
        Input::set_mouse_position(p);
        Input::set_mouse_button(0, true);
        frames(1);
        Input::set_mouse_button(0, false);
        frames(1);
    }
    // The drawn label with that text, if any.
    static std::optional<OverlayItem> item(const std::string& text) {
        for (const OverlayItem& i : Services::overlay(kScreen)) {
            if (i.text == text) {
                return i;
            }
        }
        return std::nullopt;
    }
    static Vec2 centre(const std::string& text) {
        const auto i = item(text);
        EXPECT_TRUE(i.has_value()) << "nothing drawn reads \"" << text << "\"";
        return i ? Vec2(i->x + i->w * 0.5f, i->y + i->h * 0.5f) : Vec2(-1.0f);
    }

    test::ScopedContext context_;
    Runtime runtime_{SceneCatalogue{}};
    // Optional because the options differ between tests, so the system cannot be made until start
    // is called.
    std::optional<ServicesSystem> services_;
};

struct EventCounts {
    int loaded = 0;
    int opening = 0;
    int closed = 0;
    // The handlers keep a pointer to this struct: do not copy or move it after watch, and let it
    // live as long as the ad may raise events.
    void watch(Interstitial& ad) {
        ad.subscribe(AdEvent::Loaded, [this](Interstitial&) { ++loaded; });
        ad.subscribe(AdEvent::Opening, [this](Interstitial&) { ++opening; });
        ad.subscribe(AdEvent::Closed, [this](Interstitial&) { ++closed; });
    }
};

TEST_F(ServicesTest, InterstitialLoadsAfterTheSetUnscaledTime) {
    start();
    auto ad = Ads::create_interstitial("unit/1");
    EventCounts events;
    events.watch(*ad);
    ad->load(AdRequest{});
    // A paused game still loads its ads.
    runtime_.set_time_scale(0.0f);
    // One frame short of the 30 that half a second takes; the next frame completes the load.
    frames(29);
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_EQ(events.loaded, 0);
    frames(1);
    EXPECT_TRUE(ad->is_loaded());
    // Further frames must not raise Loaded again for the same load.
    frames(5);
    EXPECT_EQ(events.loaded, 1);

    // A new load starts the wait again.
    ad->load(AdRequest{});
    // Asking again drops the loaded ad at once, so there is nothing to show until the second wait
    // of 30 frames is over.
    EXPECT_FALSE(ad->is_loaded());
    frames(30);
    EXPECT_TRUE(ad->is_loaded());
    EXPECT_EQ(events.loaded, 2);
}

TEST_F(ServicesTest, InterstitialShowsOnceAndClosesOnItsCloseButton) {
    ServicesSystem& s = start();
    auto ad = Ads::create_interstitial("unit/1");
    EventCounts events;
    events.watch(*ad);
    ad->show(); // not loaded: nothing
    EXPECT_EQ(Events::count("interstitial.show"), 0u);
    // The QA control makes the current ad loaded without a request or a wait. It returns whether
    // there was an ad to act on.
    ASSERT_TRUE(s.ads().set_current_loaded(true));
    EXPECT_TRUE(ad->is_loaded());
    frames(1);
    EXPECT_EQ(events.loaded, 1);

    ad->show();
    EXPECT_EQ(Events::count("interstitial.show"), 1u);
    // Showing uses up the load, which is why the show at the end of this test does nothing.
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_TRUE(Services::modal_open());
    EXPECT_TRUE(item("Close").has_value());
    EXPECT_TRUE(item("unit/1").has_value());
    frames(1);
    EXPECT_EQ(events.opening, 1);

    // A press beside the button is taken but closes nothing.
    click({kScreen.x * 0.5f, kScreen.y * 0.5f});
    EXPECT_TRUE(Services::modal_open());
    EXPECT_EQ(events.closed, 0);

    const Vec2 close = centre("Close");
    // Not done with click, which would also run the release frame: the state between the press and
    // the release is what the next checks look at.
    Input::set_mouse_position(close);
    Input::set_mouse_button(0, true);
    frames(1);
    EXPECT_EQ(events.closed, 1);
    // The press that closed it stays away from the interface for the rest of its frame.
    EXPECT_TRUE(Services::modal_open());
    Input::set_mouse_button(0, false);
    frames(1);
    EXPECT_FALSE(Services::modal_open());
    EXPECT_TRUE(Services::overlay(kScreen).empty());

    // The ad has closed and was not loaded again, so neither the event count nor Opening may move.
    ad->show(); // shown at most once
    frames(2);
    EXPECT_EQ(Events::count("interstitial.show"), 1u);
    EXPECT_EQ(events.opening, 1);
}

// Opening and Closed both arrive within one frame. No press closed the ad, so nothing has to be
// kept from the interface and the modal state ends in that frame too.
TEST_F(ServicesTest, AnsweringItselfAnInterstitialClosesOnTheNextFrame) {
    ServicesSystem& s = start(true);
    auto ad = Ads::create_interstitial("unit/1");
    EventCounts events;
    events.watch(*ad);
    s.ads().set_current_loaded(true);
    ad->show();
    EXPECT_TRUE(Services::modal_open());
    frames(1);
    EXPECT_EQ(events.opening, 1);
    EXPECT_EQ(events.closed, 1);
    EXPECT_FALSE(Services::modal_open());
}

TEST_F(ServicesTest, ClosedHandlerMayReplaceTheAdItRunsOn) {
    ServicesSystem& s = start(true);
    std::shared_ptr<Interstitial> current = Ads::create_interstitial("unit/1");
    int replaced = 0;
    current->subscribe(AdEvent::Closed, [&](Interstitial& sender) {
        sender.unsubscribe(1);
        // The ad is replaced while its own Closed handler is still running. The services must keep
        // the old ad and this handler alive until the call returns, or it would go on in freed
        // memory.
        current = Ads::create_interstitial("unit/2"); // drops the last script reference
        ++replaced;
    });
    s.ads().set_current_loaded(true);
    current->show();
    // The second frame would show up a Closed event raised twice.
    frames(2);
    EXPECT_EQ(replaced, 1);
    // The new ad is the current one for QA.
    ASSERT_TRUE(s.ads().set_current_loaded(true));
    EXPECT_TRUE(current->is_loaded());
}

TEST_F(ServicesTest, DestroyedInterstitialNeitherLoadsNorShows) {
    ServicesSystem& s = start();
    auto ad = Ads::create_interstitial("unit/1");
    EventCounts events;
    events.watch(*ad);
    ad->load(AdRequest{});
    ad->destroy();
    // Longer than the 30 frames a load takes, so a load that outlived destroy would have finished
    // by now.
    frames(40);
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_EQ(events.loaded, 0);
    // A destroyed ad is no longer the current one, although the test still holds a pointer to it.
    EXPECT_FALSE(s.ads().set_current_loaded(true));
}

TEST_F(ServicesTest, BannerShowsAtTheBottomUntilDestroyedAndTakesNoPresses) {
    start();
    auto banner = Ads::create_banner("unit/b", AdSize::Banner, AdPosition::Bottom);
    // Creating a banner draws nothing; it appears once load is called.
    EXPECT_FALSE(item("Test banner").has_value());
    banner->load(AdRequest{});
    EXPECT_EQ(Events::count("banner.request"), 1u);
    const auto strip = item("Test banner");
    ASSERT_TRUE(strip.has_value());
    EXPECT_TRUE(item("unit/b").has_value());
    // On a screen 720 high the strip must start below 576 and end no lower than 720, which puts it
    // within the bottom fifth.
    EXPECT_GT(strip->y, kScreen.y * 0.8f);
    EXPECT_LE(strip->y + strip->h, kScreen.y);

    click(centre("Test banner"));
    EXPECT_FALSE(Services::modal_open());

    banner->destroy();
    EXPECT_TRUE(Services::overlay(kScreen).empty());
    // Releasing a banner takes it off the screen too.
    auto other = Ads::create_banner("unit/c", AdSize::Banner, AdPosition::Bottom);
    other->load(AdRequest{});
    EXPECT_EQ(Events::count("banner.request"), 2u);
    other.reset();
    // destroy clears the screen at once, as checked above. After dropping the last reference the
    // test allows one frame before it looks.
    frames(1);
    EXPECT_TRUE(Services::overlay(kScreen).empty());
}

// The banner sits on the bottom edge of the part of the screen that a notch or rounded corners
// leave, centred in it, on a phone turned either way.
TEST(BannerArea, SitsAtTheBottomOfTheSafeAreaCentredInIt) {
    const Vec2 screen{1560.0f, 720.0f};
    const float u = 2.0f; // the overlay's unit on a 720-high screen
    for (const SafeArea safe :
         {SafeArea{}, SafeArea{.left = 200.0f}, SafeArea{.right = 150.0f},
          SafeArea{.bottom = 60.0f}, SafeArea{.left = 120.0f, .right = 30.0f, .bottom = 40.0f}}) {
        const OverlayItem a = banner_area(screen, safe);
        const std::string where = "insets " + std::to_string(safe.left) + ", " +
                                  std::to_string(safe.right) + ", " + std::to_string(safe.bottom);
        const float room = screen.x - safe.left - safe.right;
        EXPECT_FLOAT_EQ(a.x + a.w * 0.5f, safe.left + room * 0.5f) << where;
        EXPECT_FLOAT_EQ(a.y + a.h, screen.y - safe.bottom) << where;
        EXPECT_FLOAT_EQ(a.w, 320.0f * u) << where;
    }
}

// The purchase sheet holds its buttons, on every phone shape and in both of its states.
TEST(PurchaseSheet, ButtonsLieInsideTheSheet) {
    const Product product{{"bag"}, "A bag of coins", "1 EUR", {}};
    for (const Vec2 screen : {Vec2{960.0f, 720.0f}, Vec2{1560.0f, 720.0f}, Vec2{1600.0f, 720.0f}}) {
        for (const bool failed : {false, true}) {
            const OverlayLayout l = purchase_layout(screen, product, failed);
            const OverlayItem& sheet = l.items.at(1);
            ASSERT_FALSE(l.buttons.empty());
            for (const auto& b : l.buttons) {
                EXPECT_GE(b.area.x, sheet.x) << screen.x << (failed ? " failed" : "");
                EXPECT_LE(b.area.x + b.area.w, sheet.x + sheet.w)
                    << screen.x << (failed ? " failed" : "");
                EXPECT_GE(b.area.y, sheet.y);
                EXPECT_LE(b.area.y + b.area.h, screen.y);
            }
        }
    }
}

TEST_F(ServicesTest, VideoPlacementsAreReadyOnceInitialisedUnlessQaSaysOtherwise) {
    ServicesSystem& s = start();
    EXPECT_FALSE(VideoAds::is_ready("video"));
    VideoAds::initialize("3456789", false);
    for (const char* p : {"video", "baner", "rewardedVideo"}) {
        EXPECT_TRUE(VideoAds::is_ready(p)) << p;
    }
    EXPECT_FALSE(VideoAds::is_ready("other"));
    s.videos().set_ready("baner", false);
    // Initialising again must not wipe out what QA has set: baner stays unready while video is
    // ready.
    VideoAds::initialize("3456789", true);
    EXPECT_FALSE(VideoAds::is_ready("baner"));
    EXPECT_TRUE(VideoAds::is_ready("video"));
    s.videos().set_ready("baner", true);
    EXPECT_TRUE(VideoAds::is_ready("baner"));
}

class VideoTest : public ServicesTest {
protected:
    void show(const char* placement = "rewardedVideo") {
        // Initialises on each call so that a test need not do it. This leaves a placement switched
        // off by QA as it was, which the test of unready videos relies on.
        VideoAds::initialize("3456789", false);
        // Results are kept in the order in which they arrive, so a test sees both a wrong result
        // and one reported twice.
        VideoAds::show(placement, [this](ShowResult r) { results.push_back(r); });
    }
    std::vector<ShowResult> results;
};

TEST_F(VideoTest, VideoFinishesWhenItsCountdownEnds) {
    start();
    show();
    EXPECT_EQ(Events::count("video.show rewardedVideo"), 1u);
    EXPECT_TRUE(Services::modal_open());
    EXPECT_TRUE(item("Ends in 5 s").has_value());
    EXPECT_TRUE(item("Skip").has_value());
    // 150 frames are 2.5 s of the 5, and the 2.5 s left are drawn rounded up as 3.
    frames(150);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(item("Ends in 3 s").has_value());
    // This makes 299 frames, one short of the 300 in 5 s. The two frames after it allow one to
    // spare for rounding in the sum of 1/60 steps.
    frames(149);
    EXPECT_TRUE(results.empty());
    frames(2);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_FALSE(Services::modal_open());
    EXPECT_TRUE(Services::overlay(kScreen).empty());
    EXPECT_EQ(Log::count_containing("video: rewardedVideo finished"), 1u);
}

TEST_F(VideoTest, SkipButtonSkipsByMouseOrTouch) {
    start();
    show();
    frames(10);
    click(centre("Skip"));
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(Log::count_containing("video: rewardedVideo skipped"), 1u);

    show("video");
    frames(1);
    // The second video is skipped by a finger with no mouse involved. Clearing the touches
    // afterwards lifts it again.
    Touch finger;
    finger.position = centre("Skip");
    Input::set_touches({finger});
    frames(1);
    Input::set_touches({});
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Skipped}));
    // More than the 300 frames of a full video, so a skipped one that was still counting down
    // would have added a third result.
    frames(400);
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(VideoTest, QaResultEndsTheNextVideoOnTheNextFrameOnce) {
    ServicesSystem& s = start();
    // Set before any video is showing, so the result waits for the next one. That video still
    // opens and ends a frame later, not inside show.
    s.videos().set_next_result(ShowResult::Failed);
    show();
    EXPECT_TRUE(results.empty());
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(Log::count_containing("video: rewardedVideo failed"), 1u);
    // The video after it plays out again.
    show();
    // One second of a five-second video: a second result here would mean that the QA answer had
    // not been used up.
    frames(60);
    EXPECT_EQ(results.size(), 1u);
    // A result given while a video is on screen ends that one.
    s.videos().set_next_result(ShowResult::Skipped);
    frames(1);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Skipped}));
}

TEST_F(VideoTest, AnsweringItselfAVideoFinishesOnTheNextFrame) {
    start(true);
    show();
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

// No frame runs in this test, so both failures must be reported from within show itself, and
// neither attempt may log a video.show event.
TEST_F(VideoTest, UnreadyOrCrowdedVideoFailsWithoutShowing) {
    ServicesSystem& s = start();
    s.videos().set_ready("video", false);
    show("video");
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(Events::count("video.show video"), 0u);

    // An interstitial on screen keeps a video off it.
    auto ad = Ads::create_interstitial("unit/1");
    s.ads().set_current_loaded(true);
    ad->show();
    show("rewardedVideo");
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Failed}));
    EXPECT_EQ(Events::count("video.show rewardedVideo"), 0u);
}

class PurchaseTest : public ServicesTest {
protected:
    Listener& listener() {
        services_->purchases().set_listener(&listener_);
        return listener_;
    }
    ~PurchaseTest() override {
        if (services_) {
            services_->purchases().set_listener(nullptr);
        }
    }
    Listener listener_;
};

TEST_F(PurchaseTest, BuyReportsTheProductToTheListenerOnce) {
    start();
    Listener& l = listener();
    frames(1);
    EXPECT_EQ(Purchases::start_purchase("big_bag"), "");
    EXPECT_TRUE(Services::modal_open());
    EXPECT_TRUE(item("Big bag").has_value());
    EXPECT_TRUE(item("$4.99").has_value());
    EXPECT_TRUE(item("Cancel").has_value());
    // A second purchase waits for the first to be answered.
    Purchases::start_purchase("small_bag");
    const Vec2 buy = centre("Buy");
    click(buy);
    click(buy);
    frames(5);
    EXPECT_EQ(l.heard, std::vector<std::string>{"big_bag|Big bag|$4.99"});
    ASSERT_EQ(l.tokens.size(), 1u);
    EXPECT_FALSE(l.tokens[0].empty());
    EXPECT_EQ(Events::count("purchase.complete big_bag"), 1u);
    EXPECT_EQ(Events::count("purchase.complete small_bag"), 0u);
    EXPECT_TRUE(Services::overlay(kScreen).empty());
}

TEST_F(PurchaseTest, CancelledOrUnansweredPurchaseReachesNothing) {
    start();
    Listener& l = listener();
    frames(1);
    Purchases::start_purchase("small_bag");
    EXPECT_TRUE(item("small_bag").has_value()); // unlisted: the identifier is its title
    click(centre("Cancel"));
    EXPECT_FALSE(Services::modal_open());
    EXPECT_TRUE(l.heard.empty());
    EXPECT_EQ(Events::count("purchase.complete small_bag"), 0u);
    EXPECT_EQ(Log::count_containing("purchase: small_bag cancelled"), 1u);
}

// Left to answer itself, the sheet cancels where a video finishes, so an unattended run completes
// no purchase through it.
TEST_F(PurchaseTest, AnsweringItselfTheSheetCancels) {
    start(true);
    Listener& l = listener();
    Purchases::start_purchase("big_bag");
    frames(3);
    EXPECT_TRUE(l.heard.empty());
    EXPECT_FALSE(Services::modal_open());
}

TEST_F(PurchaseTest, TheBackKeyClosesTheSheetAndGoesNoFurther) {
    start();
    Listener& l = listener();
    frames(1);
    Purchases::start_purchase("big_bag");
    frames(1);
    Input::set_key(Key::Escape, true);
    runtime_.frame(1.0 / 60.0);
    // The screen under the sheet, running after the services, hears nothing of the key.
    EXPECT_FALSE(Input::get_key_down(Key::Escape));
    EXPECT_FALSE(Services::modal_open());
    Input::end_frame();
    Input::set_key(Key::Escape, false);
    frames(1);
    EXPECT_TRUE(l.heard.empty());
    // Without a sheet the key is the screen's.
    Input::set_key(Key::Escape, true);
    runtime_.frame(1.0 / 60.0);
    EXPECT_TRUE(Input::get_key_down(Key::Escape));
}

TEST_F(PurchaseTest, AListenerRefusalKeepsTheStoreFromAsking) {
    start();
    Listener& l = listener();
    l.refuse = "full";
    EXPECT_EQ(Purchases::start_purchase("big_bag"), "full");
    EXPECT_FALSE(Services::modal_open());
    EXPECT_EQ(Log::count_containing("purchase: big_bag refused: full"), 1u);
}

TEST_F(PurchaseTest, QaPurchaseReportsAtOnce) {
    ServicesSystem& s = start();
    Listener& l = listener();
    EXPECT_TRUE(s.purchases().complete("noads"));
    EXPECT_EQ(l.heard, std::vector<std::string>{"noads|noads|"});
    EXPECT_EQ(Events::count("purchase.complete noads"), 1u);
}

// The record of the account across runs: a purchase stays unacknowledged, and is reported again
// to every listener that attaches, until its token is acknowledged.
class PurchaseRecordTest : public ::testing::Test {
protected:
    PurchaseRecordTest() { Events::reset(); }
    std::filesystem::path record() const { return folder_.write(".keep", "").parent_path() / "r"; }
    test::ScopedContext context_;
    test::ScratchFolder folder_;
    DesktopContext desktop_;
};

TEST_F(PurchaseRecordTest, UnacknowledgedPurchasesComeAgainUntilAcknowledged) {
    std::string first_token;
    {
        DesktopPurchases store(desktop_, {}, record());
        Listener l;
        store.set_listener(&l); // nothing waits yet: one empty report
        EXPECT_EQ(l.batches, 1);
        EXPECT_TRUE(l.heard.empty());
        // A purchase with no listener waits in the record.
        store.set_listener(nullptr);
        EXPECT_TRUE(store.complete("big_bag"));
        store.set_listener(&l);
        ASSERT_EQ(l.heard, std::vector<std::string>{"big_bag|big_bag|"});
        first_token = l.tokens[0];
        EXPECT_TRUE(store.complete("big_bag"));
        ASSERT_EQ(l.tokens.size(), 2u);
        EXPECT_NE(l.tokens[1], first_token); // every purchase has a token of its own
        store.acknowledge(std::vector<std::string>{l.tokens[1]});
        store.set_listener(nullptr);
    }
    // The next start: the unacknowledged one again, with its token; the other not.
    DesktopPurchases store(desktop_, {}, record());
    Listener l;
    l.acknowledge_to = &store;
    store.set_listener(&l);
    EXPECT_EQ(l.tokens, std::vector<std::string>{first_token});
    store.set_listener(&l);
    EXPECT_EQ(l.tokens, std::vector<std::string>{first_token});
    EXPECT_TRUE(store.owns("big_bag"));
    EXPECT_FALSE(store.owns("Big_bag"));
    DesktopPurchases after(desktop_, {}, record());
    Listener none;
    after.set_listener(&none);
    EXPECT_TRUE(none.heard.empty());
    EXPECT_TRUE(after.owns("big_bag"));
}

TEST_F(PurchaseRecordTest, AnEarlierVersionsRecordStillOwnsItsProducts) {
    folder_.write("r", "noads\n");
    DesktopPurchases store(desktop_, {}, record());
    Listener l;
    store.set_listener(&l);
    EXPECT_TRUE(store.owns("noads"));
    EXPECT_TRUE(l.heard.empty());
}

TEST_F(PurchaseRecordTest, ARecordThatCannotBeWrittenRefusesThePurchase) {
    const std::filesystem::path r = record();
    DesktopPurchases store(desktop_, {}, r);
    Listener l;
    store.set_listener(&l);
    // A folder where the record goes: nothing completes, nothing is left beside it.
    std::filesystem::create_directories(r);
    EXPECT_FALSE(store.complete("big_bag"));
    EXPECT_TRUE(l.heard.empty());
    EXPECT_EQ(Events::count("purchase.complete big_bag"), 0u);
    EXPECT_FALSE(std::filesystem::exists(r.string() + ".tmp"));
    EXPECT_FALSE(store.owns("big_bag"));
    // Once the record can be written again, so can a purchase.
    std::filesystem::remove(r);
    EXPECT_TRUE(store.complete("big_bag"));
    EXPECT_EQ(l.heard.size(), 1u);
}

TEST_F(PurchaseRecordTest, AFailedBuySaysSoOnTheSheetAndChargesNothing) {
    const std::filesystem::path r = record();
    std::filesystem::create_directories(r);
    DesktopPurchases store(desktop_, {}, r);
    Listener l;
    store.set_listener(&l);
    store.start_purchase("big_bag");
    store.hold_sheets(true);
    EXPECT_TRUE(store.answer_sheet(true));
    EXPECT_TRUE(store.sheet_open());
    EXPECT_TRUE(l.heard.empty());
    std::vector<OverlayItem> drawn;
    store.draw(drawn);
    const auto has = [&](const std::string& text) {
        return std::any_of(drawn.begin(), drawn.end(),
                           [&](const OverlayItem& i) { return i.text == text; });
    };
    EXPECT_TRUE(has("The purchase could not be completed"));
    EXPECT_TRUE(has("Close"));
    EXPECT_FALSE(has("Buy"));
    // Buy again is no longer on offer: the sheet only closes.
    EXPECT_TRUE(store.answer_sheet(true));
    EXPECT_FALSE(store.sheet_open());
    EXPECT_TRUE(l.heard.empty());
}

TEST(IapButtonTest, SceneFilesNameItAndItsProduct) {
    // Scene files refer to the type and its field by these exact strings, so renaming either one
    // would break the files that use them.
    const TypeInfo* t = Registry::instance().find("IAPButton");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->fields.contains("productId"));
}

// Counts what the game does with its time: frame updates, fixed steps, a repeating delayed
// call, and the pause it is told about.
class GameClock : public Behaviour {
public:
    void update() override { ++updates; }
    void fixed_update() override { ++steps; }
    void tick() {
        ++ticks;
        // Books itself again 0.1 s ahead, so a single call from the test starts an endless chain
        // that shows whether delayed calls move on.
        invoke("tick", 0.1f);
    }
    void on_application_pause(bool paused) override { pauses.push_back(paused); }
    int updates = 0;
    int steps = 0;
    int ticks = 0;
    std::vector<bool> pauses;
};

// invoke finds its target by name, so the string here must be the same as the one used in tick.
NM_TEST_TYPE(GameClock, [](auto& t) { t.handler("tick", &GameClock::tick); });

// A full-screen ad takes the foreground as on a phone: no game time passes behind it, and the
// game goes on where it was once the ad closes.
TEST_F(ServicesTest, NoGameTimePassesWhileAFullScreenAdIsUp) {
    ServicesSystem& s = start();
    VideoAds::initialize("3456789", false);
    auto interstitial = Ads::create_interstitial("unit/1");
    // Both kinds of ad run against the same system, one after the other. Each round makes its own
    // clock, so its counts start from zero.
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "interstitial");
        auto& clock = runtime_.scene().create_object("Clock").add_component<GameClock>();
        // Called directly, this is tick 1 and books the next for 0.1 s. After 9 frames, or 0.15 s,
        // tick 2 has run and tick 3 is about 0.05 s away.
        clock.tick();
        frames(9); // 0.15 s: one more tick
        ASSERT_EQ(clock.ticks, 2);
        const double game_time = runtime_.time();

        if (video) {
            VideoAds::show("video");
        } else {
            s.ads().set_current_loaded(true);
            interstitial->show();
        }
        // Taken after the ad is up, as the mark against which the frames behind it are measured.
        const int updates = clock.updates;
        const int steps = clock.steps;
        // Two seconds would bring some 20 ticks if time went on, yet they are short enough for the
        // five-second video not to end by itself.
        frames(120);
        EXPECT_TRUE(Services::modal_open());
        EXPECT_EQ(clock.updates, updates);
        EXPECT_EQ(clock.steps, steps);
        EXPECT_EQ(clock.ticks, 2);
        // Exact equality is meant: game time must not move at all, not even by a small step.
        EXPECT_EQ(runtime_.time(), game_time);
        // One entry, so the game is told of the pause once and not again on each frame.
        EXPECT_EQ(clock.pauses, std::vector<bool>{true});

        click(centre(video ? "Skip" : "Close"));
        EXPECT_FALSE(Services::modal_open());
        EXPECT_EQ(clock.pauses, (std::vector<bool>{true, false}));
        // 12 frames add 0.2 s to the 0.15 s from before the ad. Ticks 3 and 4 fall near 0.2 s and
        // 0.3 s, and the fifth is not due until about 0.4 s, so the count of 4 shows that the
        // delay went on from where it stopped.
        frames(12);
        EXPECT_GT(clock.updates, updates);
        EXPECT_GT(clock.steps, steps);
        EXPECT_EQ(clock.ticks, 4);
        // Ends this clock's chain of ticks before the next round makes a new one.
        destroy(clock.object());
        frames(1);
    }
}

} // namespace
} // namespace nm
