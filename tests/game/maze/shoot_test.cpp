// The gun and its projectile on a small scene: a shot starts at the gun's muzzle, flies along the
// gun's facing a fixed distance per frame (also while paused), and is gone after 25 seconds.

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "game/maze/Shoot.h"
#include "game/state/keys.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kScene = R"({"name": "Range", "objects": [
    {"name": "Player", "position": [1, 2, 3]},
    {"name": "Gun", "position": [9, 9, 9], "rotation": [30, 90, 0],
     "components": [{"type": "Shoot", "pool": "Bolt", "fire": "Flash"}],
     "children": [{"name": "Flash", "position": [0, 0, 2]}]}],
  "templates": [{"name": "Bolt", "components": [{"type": "kill"}]}]})";

class ShootTest : public ::testing::Test {
protected:
    ShootTest()
        : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite"),
          runtime_(folder_.catalogue({kScene})) {
        context_.use(&store_);
        runtime_.load_scene_now(0);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_.frame(1.0 / 60.0);
        }
    }
    void shoot() { runtime_.scene().find_component<Shoot>()->shoot(); }
    // The fired copies: the template itself waits under the inactive templates root.
    std::vector<nm::Object*> shots() {
        std::vector<nm::Object*> out;
        for (const auto& o : runtime_.scene().objects()) {
            if (o->name() == "Bolt" && o->parent() == nullptr && !o->destroyed()) {
                out.push_back(o.get());
            }
        }
        return out;
    }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PrefStore store_;
    nm::Runtime runtime_;
};

TEST_F(ShootTest, EachShotSpendsARoundAndFliesFromTheMuzzleAlongTheGun) {
    store_.set_int(keys::Gun, 1);
    store_.set_int(keys::patron, 2);
    shoot();
    shoot();
    shoot();
    EXPECT_EQ(store_.get_int(keys::patron), 0);
    ASSERT_EQ(shots().size(), 2u);
    nm::Object& bolt = *shots().front();
    // The gun looks 30 degrees down towards +x; its muzzle is 2 units ahead of it.
    const nm::Vec3 aim = runtime_.scene().find("Gun")->transform().forward();
    ASSERT_NEAR(aim.y, -0.5f, 1e-4f);
    const nm::Vec3 start = bolt.transform().position();
    EXPECT_NEAR(glm::distance(start, nm::Vec3(9, 9, 9) + aim * 2.0f), 0.0f, 1e-4f);
    frames(10);
    // Five units a frame along the gun's forward, whatever the frame time.
    EXPECT_NEAR(glm::distance(bolt.transform().position(), start + aim * 50.0f), 0.0f, 1e-3f);
    runtime_.set_time_scale(0.0f);
    frames(2);
    EXPECT_NEAR(glm::distance(bolt.transform().position(), start + aim * 60.0f), 0.0f, 1e-3f);
}

TEST_F(ShootTest, NoShotWithoutTheGunOrWithoutRounds) {
    store_.set_int(keys::Gun, 0);
    store_.set_int(keys::patron, 5);
    shoot();
    EXPECT_EQ(store_.get_int(keys::patron), 5);
    store_.set_int(keys::Gun, 1);
    store_.set_int(keys::patron, 0);
    shoot();
    EXPECT_EQ(store_.get_int(keys::patron), 0);
    EXPECT_TRUE(shots().empty());
}

TEST_F(ShootTest, AProjectileIsGoneAfterTwentyFiveSeconds) {
    store_.set_int(keys::Gun, 1);
    store_.set_int(keys::patron, 1);
    shoot();
    ASSERT_EQ(shots().size(), 1u);
    const std::size_t objects = runtime_.scene().objects().size();
    frames(60 * 25 - 30);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_TRUE(shots().front()->active_self());
    frames(60);
    // Destroyed, not hidden: a spent bolt leaves nothing behind in the scene.
    EXPECT_TRUE(shots().empty());
    EXPECT_EQ(runtime_.scene().objects().size(), objects - 1);
}

} // namespace
