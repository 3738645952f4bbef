// A coin's taken flag on a small scene through the real loader, frame loop and physics: the
// player or a moving object tagged "blaster" marks it; anything else passes through unnoticed.

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Case {
    const char* tag;
    int taken; // the flag "coin7destroyed" afterwards
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.tag;
}

class CoinTakenTest : public ::testing::TestWithParam<Case> {
protected:
    CoinTakenTest()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          runtime_(folder_.catalogue({R"({"name": "Coins", "objects": [
              {"name": "coin7", "position": [0, 1, 0], "components": [
                {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
                {"type": "coinsOnTrig"}]},
              {"name": "Mover", "tag": ")" +
                                      std::string(GetParam().tag) +
                                      R"(", "position": [10, 1, 0], "components": [
                {"type": "BoxCollider"}]}]})"})) {
        context_.use(&store_);
        runtime_.add_subsystem(physics_);
        runtime_.load_scene_now(0);
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PrefStore store_;
    nm::PhysicsSystem physics_;
    nm::Runtime runtime_;
};

TEST_P(CoinTakenTest, OnlyThePlayerOrTheGunMarksACoinTaken) {
    // Moved across the coin a metre a frame, as a script would move it.
    for (int i = 0; i <= 20; ++i) {
        runtime_.scene().find("Mover")->transform().set_position(
            {10.0f - static_cast<float>(i), 1.0f, 0.0f});
        runtime_.frame(1.0 / 60.0);
    }
    EXPECT_EQ(store_.get_int("coin7destroyed"), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Movers, CoinTakenTest,
                         ::testing::Values(Case{"Player", 1}, Case{"blaster", 1}, Case{"spider", 0},
                                           Case{"Untagged", 0}),
                         [](const auto& info) { return std::string(info.param.tag); });

} // namespace
