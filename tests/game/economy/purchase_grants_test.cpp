// The game's granter of store purchases against the desktop store's record: a purchase is
// granted once by its token and acknowledged only once the grant is on disk, whatever stops the
// process in between; bounds, earlier versions' pending counts and restore.

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/desktop_purchases.h"
#include "game/economy/PurchaseGrants.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"
#include "game/state/stored_count.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/game_economy.h"
#include "tests/support/game_texts.h"
#include "tests/support/scoped_context.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace {

class PurchaseGrantsTest : public ::testing::Test {
protected:
    PurchaseGrantsTest() {
        nm::Log::set_capture(false); // forgets the lines of earlier tests
        nm::Log::set_capture(true);
        TextTables::install(&nm::test::game_texts());
        Economy::install(&nm::test::game_economy());
        open();
    }
    ~PurchaseGrantsTest() override { close(); }

    std::filesystem::path dir() const { return folder_.write(".keep", "").parent_path(); }
    // A start of the game: the store and the purchase service from their files, and the granter
    // attached.
    void open(const std::filesystem::path& prefs = {}) {
        prefs_.emplace(prefs.empty() ? dir() / "prefs.sqlite" : prefs);
        context_.use(&*prefs_);
        store_.emplace(desktop_, std::vector<nm::Product>{}, dir() / "record");
        joined_.emplace(*store_, &nm::EngineContext::purchases);
        store_->set_listener(&grants_);
    }
    // The process ends; with `flush` false, as a kill would leave it.
    void close(bool flush = true) {
        if (!store_) {
            return;
        }
        store_->set_listener(nullptr);
        joined_.reset();
        store_.reset();
        if (flush) {
            prefs_->flush_and_wait();
        }
        context_.use(nullptr);
        prefs_.reset();
    }
    void restart() {
        close();
        open();
    }
    // The purchases the record still reports as unacknowledged.
    std::size_t waiting() {
        nm::DesktopPurchases record(desktop_, {}, dir() / "record");
        struct Count : nm::PurchaseListener {
            std::size_t n = 0;
            void OnPurchasesComplete(std::span<const nm::Product> p) override { n += p.size(); }
            std::string refusal(std::string_view) override { return {}; }
        } count;
        record.set_listener(&count);
        return count.n;
    }
    int money() const { return prefs_->get_int(keys::money); }
    int skill() const { return prefs_->get_int(keys::skill); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::DesktopContext desktop_;
    PurchaseGrants grants_;
    std::optional<nm::PrefStore> prefs_;
    std::optional<nm::DesktopPurchases> store_;
    std::optional<nm::ContextSlot<nm::PurchaseService>> joined_;
};

TEST_F(PurchaseGrantsTest, AGrantIsOnDiskBeforeItsPurchaseIsAcknowledged) {
    ASSERT_TRUE(store_->complete("big_bag"));
    EXPECT_EQ(money(), 1200);
    EXPECT_EQ(skill(), 1500);
    EXPECT_EQ(prefs_->unflushed_count(), 0u);
    {
        // What a process killed now would find on its next start.
        nm::PrefStore reopened(dir() / "prefs.sqlite");
        EXPECT_EQ(reopened.get_int(keys::money), 1200);
    }
    EXPECT_EQ(waiting(), 0u);
    restart();
    EXPECT_EQ(money(), 1200);
}

TEST_F(PurchaseGrantsTest, APurchaseWithNoGameToHearItIsGrantedOnceAtTheNextStart) {
    store_->set_listener(nullptr);
    ASSERT_TRUE(store_->complete("small_bag"));
    ASSERT_TRUE(store_->complete("noads"));
    EXPECT_EQ(money(), 0);
    close(false);
    EXPECT_EQ(waiting(), 2u);
    open();
    EXPECT_EQ(money(), 250);
    EXPECT_EQ(skill(), 500);
    EXPECT_EQ(prefs_->get_int(keys::noads), 1);
    EXPECT_EQ(waiting(), 0u);
    restart();
    EXPECT_EQ(money(), 250);
}

TEST_F(PurchaseGrantsTest, ATokenReportedAgainIsAcknowledgedAndNeverPaidTwice) {
    // A grant that reached the disk, then a kill before the store heard the acknowledgement.
    store_->set_listener(nullptr);
    ASSERT_TRUE(store_->complete("big_bag"));
    const std::size_t before = waiting();
    nm::DesktopPurchases copy(desktop_, {}, dir() / "record");
    struct Keep : nm::PurchaseListener {
        std::vector<nm::Product> got;
        void OnPurchasesComplete(std::span<const nm::Product> p) override {
            got.assign(p.begin(), p.end());
        }
        std::string refusal(std::string_view) override { return {}; }
    } keep;
    copy.set_listener(&keep);
    ASSERT_EQ(keep.got.size(), before);
    // Granted, and the acknowledgement never reaches the store.
    joined_.reset();
    grants_.OnPurchasesComplete(keep.got);
    EXPECT_EQ(money(), 1200);
    grants_.OnPurchasesComplete(keep.got); // the same token twice in one run
    EXPECT_EQ(money(), 1200);
    close();
    open(); // the store reports it again at the start
    EXPECT_EQ(money(), 1200);
    EXPECT_EQ(skill(), 1500);
    EXPECT_EQ(waiting(), 0u);
    EXPECT_GE(nm::Log::count_containing("was granted already"), 1u);
}

TEST_F(PurchaseGrantsTest, AGrantThatCannotBeSavedIsNotAcknowledged) {
    close();
    // The store's file sits under a regular file: nothing it holds reaches the disk.
    const std::filesystem::path blocked = folder_.write("blocker", "x") / "prefs.sqlite";
    open(blocked);
    ASSERT_TRUE(store_->complete("mid_bag"));
    EXPECT_EQ(money(), 500); // in memory for this run
    close();
    EXPECT_EQ(waiting(), 1u);
    open();
    EXPECT_EQ(money(), 500);
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(PurchaseGrantsTest, AnUnknownProductIsNeitherGrantedNorAcknowledged) {
    ASSERT_TRUE(store_->complete("Small_bag"));
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(waiting(), 1u);
    EXPECT_EQ(prefs_->find(keys::purchaseTokens), nullptr);
}

TEST_F(PurchaseGrantsTest, EarlierVersionsPendingCountsAreGrantedWholeInOneGo) {
    struct Case {
        const char* product;
        int pending;
        int money, skill;
    };
    for (const Case c : {Case{"small_bag", 2, 500, 1000},
                         Case{"small_bag", 2'000'000, 500'000'000, stored::kMaxCount},
                         Case{"big_bag", INT_MAX, stored::kMaxCount, stored::kMaxCount},
                         Case{"mid_bag", -7, 0, 0}}) {
        prefs_->delete_all();
        prefs_->set_int(keys::grant_pending(c.product), c.pending);
        restart();
        EXPECT_EQ(money(), c.money) << c.product << " " << c.pending;
        EXPECT_EQ(skill(), c.skill) << c.product << " " << c.pending;
        restart();
        EXPECT_EQ(money(), c.money) << "granted again: " << c.product << " " << c.pending;
    }
}

TEST_F(PurchaseGrantsTest, ABagThatWouldPassTheBoundIsRefusedBeforeItIsCharged) {
    struct Case {
        int money, skill;
        const char* language;
        const char* product;
        std::string_view starts; // "" when the bag is taken
    };
    for (const Case c : {
             Case{stored::kMaxCount - 250, 0, "Eng", "small_bag", ""},
             Case{stored::kMaxCount - 249, 0, "Eng", "small_bag", "Your purse is full"},
             Case{2'000'000'000, 0, "Ukr", "big_bag", "Гаманець повний"},
             Case{0, stored::kMaxCount, "Esp", "mid_bag", "Tu bolsa está llena"},
             Case{stored::kMaxCount, stored::kMaxCount, "Fra", "noads", ""},
             Case{stored::kMaxCount, 0, "Fra", "big_bag", "Ta bourse est pleine"},
         }) {
        prefs_->set_int(keys::money, c.money);
        prefs_->set_int(keys::skill, c.skill);
        prefs_->set_string(keys::Language, c.language);
        const std::string why = nm::Purchases::start_purchase(c.product);
        EXPECT_EQ(why.substr(0, c.starts.size()), c.starts) << c.money << " " << c.product;
        EXPECT_EQ(why.empty(), c.starts.empty()) << c.money << " " << c.product;
        EXPECT_EQ(store_->sheet_open(), c.starts.empty()) << c.money << " " << c.product;
        store_->answer_sheet(false);
    }
}

TEST_F(PurchaseGrantsTest, RestoreBringsBackEveryDurableOptionOfTheRecord) {
    ASSERT_TRUE(store_->complete("noads"));
    ASSERT_TRUE(store_->complete("big_bag"));
    prefs_->delete_all();
    EXPECT_TRUE(PurchaseGrants::restore());
    EXPECT_EQ(prefs_->get_int(keys::noads), 1);
    EXPECT_EQ(money(), 0); // a bag is spent, not restored
    EXPECT_FALSE(PurchaseGrants::restore());
}

} // namespace
