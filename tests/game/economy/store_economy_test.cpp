// The money displays, the desktop store's record of the account, and the saturating gains of
// stored counts.

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/text.h"
#include "game/economy/CGHolder.h"
#include "game/state/keys.h"
#include "game/state/stored_count.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"
#include "tests/support/test_services.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Four Text objects, each filled by a different component: A by RealShop on "Screen", B by
// moneyController, C by moneyManage and D by SkillManage. The components find their Text by object
// name, and the tests look the same names up through text_of, so a rename must be made in both
// places. The single curve has two keys, which the CGHolder test counts.
constexpr const char* kScene = R"({"name": "Store", "objects": [
    {"name": "Screen", "components": [{"type": "RealShop", "coins": "A"},
                                      {"type": "CGHolder", "curves": [[[0, 1], [1, 2]]]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "Text"}]},
        {"name": "B", "components": [{"type": "Text"}, {"type": "moneyController", "money": "B"}]},
        {"name": "C", "components": [{"type": "Text"}, {"type": "moneyManage", "moneyText": "C"}]},
        {"name": "D", "components": [{"type": "Text"}, {"type": "SkillManage", "skillCnt": "D"}]}
    ]}]})";
constexpr const char* kOtherScene = R"({"name": "Other", "objects": []})";

class StoreEconomyTest : public ::testing::Test {
protected:
    // runtime_ can take its catalogue from folder_ here because folder_ is declared earlier. The
    // store is opened and put in the context before any test loads a scene.
    StoreEconomyTest() : runtime_(folder_.catalogue({kScene, kOtherScene})) {
        nm::Events::reset();
        store_.emplace(prefs_file());
        context_.use(&*store_);
        runtime_.add_subsystem(services_);
    }
    // Runs before the members are destroyed, so the subsystem is detached while both it and the
    // runtime are still alive.
    ~StoreEconomyTest() override { runtime_.remove_subsystem(services_); }
    // Writing an empty file is the way to learn the scratch folder's path: write returns the
    // file's path, and its parent is the folder.
    std::filesystem::path prefs_file() const {
        return folder_.write(".keep", "").parent_path() / "prefs.sqlite";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }
    // The name must belong to an object of the loaded scene that has a Text; neither lookup is
    // checked for null.
    std::string text_of(const char* name) {
        return runtime_.scene().find(name)->get_component<nm::Text>()->text;
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    std::optional<nm::PrefStore> store_;
    nm::ServicesSystem services_{nm::test::headless_services()};
    nm::Runtime runtime_;
};

TEST_F(StoreEconomyTest, DisplaysShowTheStoredCountsEveryFrame) {
    runtime_.load_scene_now(0);
    frames(1);
    for (const char* name : {"A", "B", "C", "D"}) {
        EXPECT_EQ(text_of(name), "0") << name; // missing keys read 0
    }
    // A negative count is shown as it stands, neither clamped to 0 nor hidden.
    store_->set_int(keys::money, -5);
    store_->set_int(keys::skill, 1234567);
    // The displays pick the new counts up during a frame, so one has to run before the texts are
    // read.
    frames(1);
    EXPECT_EQ(text_of("A"), "-5");
    EXPECT_EQ(text_of("B"), "-5");
    EXPECT_EQ(text_of("C"), "-5");
    EXPECT_EQ(text_of("D"), "1234567");
}

TEST_F(StoreEconomyTest, TheDesktopStoreKeepsItsRecordAcrossRuns) {
    const std::filesystem::path record = folder_.write(".keep", "").parent_path() / "record";
    nm::DesktopContext context;
    {
        // The block destroys this store before the second one opens the same record.
        nm::DesktopPurchases first(context, {}, record);
        EXPECT_FALSE(first.owns("noads"));
        first.complete("noads");
        EXPECT_TRUE(first.owns("noads"));
        // Product ids are case-sensitive.
        EXPECT_FALSE(first.owns("Noads"));
    }
    nm::DesktopPurchases second(context, {}, record);
    EXPECT_TRUE(second.owns("noads"));
    EXPECT_FALSE(second.owns("small_bag"));
}

TEST_F(StoreEconomyTest, CurveAssetNamesItselfWithItsId) {
    runtime_.load_scene_now(0);
    const auto* holder = runtime_.scene().find_component<CGHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->curves.size(), 1u);
    EXPECT_EQ(holder->curves[0].size(), 2u);
    // The id is taken from the live component's handle, so the test relies on no fixed key.
    EXPECT_EQ(holder->TOSTRING(), "Screen; id: " + std::to_string(holder->handle().key()));
}

TEST(StoredCounts, GainsStopAtTheInt32Limits) {
    struct Case {
        int value, amount, sum;
    };
    // INT_MAX - 10 plus 90 would pass the limit by 80 and stops at INT_MAX, where plain int
    // addition would be undefined. The last case shows that a count at the limit can still go
    // down.
    for (const Case c :
         {Case{0, 90, 90}, Case{INT_MAX - 10, 90, INT_MAX}, Case{INT_MAX, 1, INT_MAX},
          Case{INT_MIN, -1, INT_MIN}, Case{-5, 30, 25}, Case{INT_MAX, -1, INT_MAX - 1}}) {
        EXPECT_EQ(stored::saturating_add(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
    }
}

} // namespace
