// The fall-out volume on small scenes through the real loader, frame loop and physics: only the
// player restarts the scene; any other body that falls in is removed; scenery that a moving
// volume passes over is left alone.

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* kVolume = R"({"name": "FallOut", "position": [0, -20, 0],
      "components": [{"type": "BoxCollider", "size": [40, 4, 40], "isTrigger": true},
                     {"type": "die"}]})";
constexpr const char* kGround = R"({"name": "Ground", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";

struct Case {
    const char* name;
    const char* faller; // an object dropped into the volume
    bool restarts;
    bool removed;
};

const Case kCases[] = {
    {"Player",
     R"({"name": "Faller", "tag": "Player", "position": [0, -20, 0], "components": [
         {"type": "CharacterController", "radius": 0.4, "height": 1.8}]})",
     true, false},
    {"FallingBody",
     R"({"name": "Faller", "position": [0, -17, 0], "components": [
         {"type": "BoxCollider"}, {"type": "Rigidbody"}]})",
     false, true},
    // As the gun's shot is built: a moving body whose trigger is on a child.
    {"Shot",
     R"({"name": "Faller", "position": [0, -20, 0], "components": [
         {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "kill"}],
         "children": [{"name": "Trail", "components": [
           {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "isTrigger": true}]}]})",
     false, true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FallOutTest : public ::testing::TestWithParam<Case> {
protected:
    void open(const std::string& objects) {
        runtime_.emplace(folder_.catalogue({R"({"name": "Pit", "objects": [)" + objects + "]}"}));
        runtime_->add_subsystem(physics_);
        nm::Log::set_capture(true);
        runtime_->load_scene_now(0);
        loads_ = nm::Log::count_containing("scene: loaded");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_->frame(1.0 / 60.0);
        }
    }
    int restarts() const {
        return static_cast<int>(nm::Log::count_containing("scene: loaded") - loads_);
    }
    nm::Object* find(const std::string& name) { return runtime_->scene().find_any(name); }

    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    nm::PhysicsSystem physics_;
    std::optional<nm::Runtime> runtime_;
    std::size_t loads_ = 0;
};

TEST_P(FallOutTest, OnlyThePlayerRestartsTheScene) {
    const Case& c = GetParam();
    open(std::string(kVolume) + "," + c.faller);
    frames(30);
    EXPECT_EQ(restarts() > 0, c.restarts);
    if (!c.restarts) {
        EXPECT_EQ(find("Faller") == nullptr, c.removed);
    }
}

INSTANTIATE_TEST_SUITE_P(Fallers, FallOutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FallOutTest, AMovingVolumeOverTheGroundLeavesItAndDoesNotRestart) {
    open(std::string(kVolume) + "," + kGround);
    for (int i = 0; i < 40; ++i) {
        // Looked up each frame: a restart would replace it.
        find("FallOut")->transform().set_position({0.0f, -20.0f + static_cast<float>(i), 0.0f});
        frames(1);
    }
    EXPECT_EQ(restarts(), 0);
    ASSERT_NE(find("Ground"), nullptr);
    EXPECT_TRUE(find("Ground")->active_self());
}

} // namespace
