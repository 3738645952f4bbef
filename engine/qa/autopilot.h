#pragma once
// A bot that plays with the player's own inputs: the stick's "Vertical" axis walks, a finger
// dragged on the look field ("TouchField") turns, along a path found on the scene's walk grid.
// It never moves the player itself, so whatever it reaches, a player could reach too.

#include "engine/core/math.h"
#include "engine/qa/scenario.h"

#include <optional>
#include <string>
#include <vector>

namespace nm {

class Object;
class WalkGrid;

class Autopilot {
public:
    // The finger the autopilot looks with; the player's own fingers keep the lower ids.
    static constexpr int kLookFinger = 9;
    static constexpr const char* kLookField = "TouchField";

    enum class Status { Walking, Arrived, SceneChanged, Unreachable };

    // Plans a walk from the player to the named object; Unreachable when the scene has no walk
    // grid, no player, no such object, or no way there. `why` says which. With `to_edge` the
    // walk ends on the last cell of the way that is safe by night.
    Status head_for(const std::string& target, std::string& why, bool to_edge = false);
    // Sets the inputs for the next frame. Arrived once the player stands by the target;
    // SceneChanged when another scene came on the way (a trigger, the player's death).
    Status step();
    // Lets go of every input it holds.
    void release();
    bool active() const { return target_.has_value(); }

    // The scene's walk grid, or nullptr.
    static const WalkGrid* find_grid();
    // The cells of a shortest way from `from` to `to` on the grid, both included; empty when
    // there is none.
    static std::vector<glm::ivec2> find_path(const WalkGrid& grid, glm::ivec2 from, glm::ivec2 to);
    // The way up to (not into) its first cell that is unsafe by night; empty when the way
    // starts there.
    static std::vector<glm::ivec2> safe_part(const WalkGrid& grid, std::vector<glm::ivec2> path);

private:
    void look(float pixels);

    std::optional<std::string> target_;
    int scene_index_ = -1;
    std::vector<Vec3> waypoints_;
    std::size_t next_ = 0;
    bool finger_down_ = false;
    Vec2 finger_start_{0.0f};
};

// `autopilot to "Name" [FRAMES]`, `autopilot edge "Name" [FRAMES]`, `autopilot wait-day
// [FRAMES]` and `autopilot off`.
void add_autopilot_commands(ScenarioRunner& runner);

} // namespace nm
