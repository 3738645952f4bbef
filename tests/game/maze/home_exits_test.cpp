// The home's ways out and the maze's small trigger and timer scripts, on small scenes: the door
// works only in the scene named "SampleScene", a "homeDno" volume restarts whatever scene it is
// in, a teleporter stops a body where it lands, the info timer waits nine seconds of game time
// and the gun pickup turns two degrees a frame.

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// A player that trips triggers, a door, a restart volume, a teleporter with its point, a
// loose body, the info timer (inactive until a test wants it) and a spinning pickup.
constexpr const char* kHome = R"({"objects": [
    {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "radius": 0.4},
        {"type": "ontrig2", "loadCnt": "Loading"}]},
    {"name": "Loading", "active": false},
    {"name": "doorout", "position": [10, 1, 0], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
    {"name": "Restart", "tag": "homeDno", "position": [-10, 1, 0], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
    {"name": "Pad", "position": [0, 1, 20], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
        {"type": "Teleporter", "point": "Far"}]},
    {"name": "Far", "position": [50, 3, 50]},
    {"name": "PlayerPad", "position": [-20, 1, 20], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
        {"type": "Teleporter", "point": "Away", "playerOnly": true}]},
    {"name": "Away", "position": [-50, 3, -50]},
    {"name": "Bolt", "position": [30, 1, 30], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
     "children": [{"name": "BoltTrail", "position": [0, 0, -0.5], "components": [
        {"type": "BoxCollider", "size": [0.2, 0.2, 1], "isTrigger": true}]}]},
    {"name": "Crate", "position": [0, 1, 30], "components": [
        {"type": "Rigidbody", "useGravity": false},
        {"type": "SphereCollider", "radius": 0.4}]},
    {"name": "Timer", "active": false, "components": [{"type": "nextLevelInd"}]},
    {"name": "Pickup", "components": [{"type": "rotateBl"}]}]})";

constexpr const char* kEmpty = R"({"objects": []})";

class HomeScene : public ::testing::Test {
protected:
    HomeScene() : store_(folder_.write(".keep", "").parent_path() / "prefs.sqlite") {
        context_.use(&store_);
    }

    // The home content under the scene name given, then the maze and the info scene.
    void open(const std::string& name) {
        nm::SceneCatalogue cat;
        cat.add({0, name, folder_.write("home.json", kHome)});
        cat.add({1, "Maze", folder_.write("maze.json", kEmpty)});
        cat.add({4, "Info", folder_.write("info.json", kEmpty)});
        runtime_.emplace(std::move(cat));
        runtime_->add_subsystem(physics_);
        runtime_->load_scene_now(0);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_->frame(1.0 / 60.0);
        }
    }
    nm::Object& object(const std::string& name) { return *runtime_->scene().find_any(name); }
    int scene() { return runtime_->scene().index(); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PrefStore store_;
    nm::PhysicsSystem physics_;
    std::optional<nm::Runtime> runtime_;
};

// The door and the restart volume, in the home scene and in a scene of another name.
class HomeExitsTest : public HomeScene, public ::testing::WithParamInterface<const char*> {
protected:
    HomeExitsTest() { open(GetParam()); }
    static bool is_home() { return std::string_view(GetParam()) == "SampleScene"; }
};

class HomeTimersTest : public HomeScene {
protected:
    HomeTimersTest() { open("SampleScene"); }
};

TEST_P(HomeExitsTest, TheDoorLeadsToTheMazeOnlyFromTheHomeScene) {
    object("Player").transform().set_position({10, 1, 0});
    frames(3);
    if (is_home()) {
        EXPECT_EQ(scene(), 1);
        EXPECT_EQ(store_.get_int(keys::Settings), 1);
    } else {
        EXPECT_EQ(scene(), 0);
        EXPECT_EQ(store_.find(std::string(keys::Settings)), nullptr);
        EXPECT_FALSE(object("Loading").active_self());
    }
}

TEST_P(HomeExitsTest, ARestartVolumeReloadsTheSceneItIsIn) {
    object("Player").transform().set_position({-10, 1, 0});
    frames(3);
    EXPECT_EQ(scene(), 0);
    // A fresh copy of the scene: the player is back where the scene file puts it.
    EXPECT_NEAR(object("Player").transform().position().x, 0.0f, 1e-4f);
    EXPECT_EQ(store_.find(std::string(keys::Settings)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HomeExitsTest, ::testing::Values("SampleScene", "Kitchen"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(HomeTimersTest, ATeleporterSetsDownABodyAtItsPointWithoutItsMotion) {
    auto* body = object("Crate").get_component<nm::Rigidbody>();
    body->set_velocity({0, 0, -30});
    frames(30);
    const nm::Vec3 p = object("Crate").transform().position();
    EXPECT_NEAR(glm::distance(p, nm::Vec3(50, 3, 50)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 1e-4f);
    // The player, moved by script, arrives too.
    object("Player").transform().set_position({0, 1, 20});
    frames(3);
    EXPECT_NEAR(object("Player").transform().position().x, 50.0f, 1e-3f);
}

// A body whose trigger is on a child (the gun's shot) travels whole; a player-only teleporter
// leaves every other body where it is.
TEST_F(HomeTimersTest, ATeleporterMovesABodyWholeAndAPlayerOnlyOneMovesNothingElse) {
    object("Bolt").transform().set_position({0, 1, 20});
    frames(3);
    EXPECT_NEAR(glm::distance(object("Bolt").transform().position(), nm::Vec3(50, 3, 50)), 0.0f,
                1e-3f);
    EXPECT_NEAR(
        glm::distance(object("BoltTrail").transform().local_position(), nm::Vec3(0, 0, -0.5f)),
        0.0f, 1e-4f);

    object("Bolt").transform().set_position({-20, 1, 20});
    object("Crate").transform().set_position({-20, 1.5f, 20});
    frames(3);
    EXPECT_NEAR(object("Bolt").transform().position().x, -20.0f, 1e-3f);
    EXPECT_NEAR(object("Crate").transform().position().x, -20.0f, 1e-3f);
    object("Player").transform().set_position({-20, 1, 20});
    frames(3);
    EXPECT_NEAR(object("Player").transform().position().x, -50.0f, 1e-3f);
}

TEST_F(HomeTimersTest, TheInfoTimerWaitsNineSecondsOfGameTime) {
    object("Timer").set_active(true);
    frames(60);
    runtime_->set_time_scale(0.0f); // paused seconds do not count
    frames(600);
    runtime_->set_time_scale(1.0f);
    frames(7 * 60 + 48);
    EXPECT_EQ(scene(), 0);
    frames(18);
    EXPECT_EQ(scene(), 4);
}

TEST_F(HomeTimersTest, ThePickupTurnsTwoDegreesAFrameAboutItsUp) {
    frames(45);
    EXPECT_NEAR(object("Pickup").transform().euler_angles().y, 92.0f, 1e-2f);
    // Per frame, not per second: a long frame turns it no further.
    runtime_->frame(0.1);
    EXPECT_NEAR(object("Pickup").transform().euler_angles().y, 94.0f, 1e-2f);
}

} // namespace
