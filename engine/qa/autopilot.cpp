/*
 * Walks the player to a named object by writing to the same inputs a person uses, and adds the
 * script commands that drive this. head_for plans once: it finds a cell path, keeps its corners as
 * waypoints and remembers the scene index. After that, step must be called before each frame; it
 * looks up player and target afresh, turns through look and sets the stick. Whatever ends the walk
 * goes through release, which lifts the finger, centres the stick and forgets the target. The
 * commands share one Autopilot, so a new walk or "autopilot off" ends what an earlier command left
 * held.
 */
#include "engine/qa/autopilot.h"

#include "engine/core/json_file.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/qa/walk_grid.h"
#include "engine/ui/element.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <sstream>

namespace nm {

namespace {

// Within this of the target (across the ground) the walk is over.
constexpr float kArriveMetres = 0.5f;
// A waypoint this near is passed; the corridors are a whole cell wide.
constexpr float kWaypointMetres = 1.0f;
// The stick walks only while the target is this nearly ahead; wider, it turns on the spot.
constexpr float kWalkConeDegrees = 30.0f;
// Degrees of turn a pixel of look drag gives at the default sensitivity; half of the error is
// turned each frame, so that a higher sensitivity still settles.
constexpr float kDegreesPerPixel = 0.3f;
// An error of 6 degrees gives 0.5 * 6 / 0.3 = 10 pixels, which turns 3 degrees at the default
// sensitivity and leaves 3 for later frames.
constexpr float kLookGain = 0.5f;
// Reached at an error of 24 degrees; 60 degrees would ask for 100 pixels and is cut to 40.
constexpr float kMaxLookPixels = 40.0f;
// The look finger is lifted and put down again before it strays off the field.
constexpr float kFingerReach = 250.0f;

// 36000 frames, ten minutes at 60 frames a second: the limit of a walk given no frame count.
constexpr int kWalkFrames = 60 * 60 * 10;
// 19200 frames, the limit of wait-day when the script gives none.
constexpr int kWaitFrames = 400 * 24 * 2;

// The first object in scene order that is tagged "Player", active and not destroyed. Callers look
// it up again after running frames, because a frame may destroy the player or load another scene.
Object* active_player() {
    for (const auto& o : Runtime::current().scene().objects()) {
        if (!o->destroyed() && o->tag() == "Player" && o->active_in_hierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

// Drops the height, so distances and angles are measured across the floor and a target above or
// below still counts as reached.
Vec2 ground(Vec3 v) {
    return {v.x, v.z};
}

// Where the player looks: the camera's view when it has one. A player steers by the view, and
// the stick's "up" walks that way in every scene, however the scene maps the stick onto the
// body.
const Transform& view_of(const Object& player) {
    const Component* camera = player.get_component_in_children("Camera");
    return camera != nullptr ? camera->object().transform() : player.transform();
}

// Names the player's place for messages; null is allowed, since a scene may end a walk without a
// player.
std::string where(const Object* o) {
    if (o == nullptr) {
        return "no player";
    }
    const Vec3 p = o->transform().position();
    std::ostringstream os;
    os.precision(4);
    os << "the player at (" << p.x << ", " << p.z << ")";
    return os.str();
}

} // namespace

// Takes the first component that is a WalkGrid by dynamic_cast, skipping destroyed objects but not
// inactive ones. The pointer belongs to the scene, so it must not be kept past a scene change.
const WalkGrid* Autopilot::find_grid() {
    for (const Component* comp : Runtime::current().scene().components()) {
        if (!comp->object().destroyed()) {
            if (const auto* grid = dynamic_cast<const WalkGrid*>(comp)) {
                return grid;
            }
        }
    }
    return nullptr;
}

// Breadth-first search in four directions, which makes the first way to reach `to` a shortest one.
// A cell's x is its row and its y its column. The start may itself be blocked, so a player
// standing on a blocked cell can still walk off it; a blocked target gives no path.
std::vector<glm::ivec2> Autopilot::find_path(const WalkGrid& grid, glm::ivec2 from, glm::ivec2 to) {
    const int rows = grid.grid_rows();
    const int columns = grid.grid_columns();
    auto inside = [&](glm::ivec2 c) { return c.x >= 0 && c.x < rows && c.y >= 0 && c.y < columns; };
    if (!inside(from) || !inside(to) || grid.blocked(to.x, to.y)) {
        return {};
    }
    const auto width = static_cast<std::size_t>(columns);
    // Row-major: with 10 columns, cell (2, 3) has index 23, and the walk back below gets 23 / 10 =
    // 2 and 23 % 10 = 3 from it.
    auto index = [&](glm::ivec2 c) {
        return static_cast<std::size_t>(c.x) * width + static_cast<std::size_t>(c.y);
    };
    // For each cell the index of the cell it was reached from, with -1 for not reached yet, so it
    // also serves as the visited mark.
    std::vector<int> came(static_cast<std::size_t>(rows) * width, -1);
    std::deque<glm::ivec2> open{from};
    // The start is its own predecessor. This marks it visited, so the search never steps back onto
    // it.
    came[index(from)] = static_cast<int>(index(from));
    constexpr std::array<glm::ivec2, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!open.empty() && came[index(to)] < 0) {
        const glm::ivec2 at = open.front();
        open.pop_front();
        for (const glm::ivec2 step : kSteps) {
            const glm::ivec2 next = at + step;
            // The bounds come first, because neither `came` nor the grid may be asked about a cell
            // outside.
            if (inside(next) && came[index(next)] < 0 && !grid.blocked(next.x, next.y)) {
                came[index(next)] = static_cast<int>(index(at));
                open.push_back(next);
            }
        }
    }
    if (came[index(to)] < 0) {
        return {};
    }
    // Follows the predecessors back from the target, then turns the list round. When `from` equals
    // `to` the path is that single cell.
    std::vector<glm::ivec2> path{to};
    while (path.back() != from) {
        const int i = came[index(path.back())];
        path.emplace_back(i / columns, i % columns);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Cuts at the first unsafe cell even if later ones are safe again, since walking on would lead
// through the danger.
std::vector<glm::ivec2> Autopilot::safe_part(const WalkGrid& grid, std::vector<glm::ivec2> path) {
    const auto unsafe = std::find_if(path.begin(), path.end(),
                                     [&](glm::ivec2 c) { return !grid.safe_at_night(c.x, c.y); });
    path.erase(unsafe, path.end());
    return path;
}

// Any earlier walk is released before planning, so when this returns Unreachable no target is set
// and the inputs are free. Only the last lines make the new walk active.
Autopilot::Status Autopilot::head_for(const std::string& target, std::string& why, bool to_edge) {
    release();
    const WalkGrid* grid = find_grid();
    const Object* player = active_player();
    const Object* goal = scenario_object(target);
    // The look field is needed too: without it the finger has nowhere to go down and the player
    // could not turn.
    if (player == nullptr || goal == nullptr || scenario_object(kLookField) == nullptr) {
        why = player == nullptr ? "the scene has no active player"
              : goal == nullptr ? "no object named " + text_excerpt(target)
                                : std::string("no look field \"") + kLookField + "\"";
        return Status::Unreachable;
    }
    // Without a grid there is nothing to say which cells are safe, so an edge walk cannot fall
    // back to the straight line.
    if (to_edge && grid == nullptr) {
        why = "the scene has no walk grid";
        return Status::Unreachable;
    }
    // A scene with no grid (a room) is crossed in a straight line.
    std::vector<glm::ivec2> path;
    if (grid != nullptr) {
        path = find_path(*grid, grid->cell_of(player->transform().position()),
                         grid->cell_of(goal->transform().position()));
        if (path.empty()) {
            why = "no way along the walk grid from " + where(player) + " to \"" + target + "\"";
            return Status::Unreachable;
        }
    }
    // The length before cutting, compared below to tell whether the walk stops short of the
    // target.
    const std::size_t whole = path.size();
    if (to_edge) {
        path = safe_part(*grid, std::move(path));
        if (path.empty()) {
            why = where(player) + " is not safe by night";
            return Status::Unreachable;
        }
    }
    // The corners of the way, then the target itself.
    waypoints_.clear();
    // Starts at 1 because the player already stands in cell 0. For (0,0), (0,1), (0,2), (1,2) the
    // step changes after (0,2), so the waypoints are (0,2) and the last cell (1,2); (0,1) lies on
    // a straight run and is dropped. The test for the last cell comes first and keeps path[i + 1]
    // within the path.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const bool corner = i + 1 == path.size() || path[i + 1] - path[i] != path[i] - path[i - 1];
        if (corner) {
            waypoints_.push_back(grid->centre_of(path[i].x, path[i].y));
        }
    }
    // The walk ends at the target, or at the edge of the night's danger.
    waypoints_.push_back(path.size() < whole ? grid->centre_of(path.back().x, path.back().y)
                                             : goal->transform().position());
    // waypoints_ now holds at least one point, even for a path of one cell or a scene without a
    // grid. step relies on that when it calls back().
    next_ = 0;
    target_ = target;
    scene_index_ = Runtime::current().scene().index();
    return Status::Walking;
}

// Called once before each frame while it returns Walking. Any other status has already released
// the inputs.
Autopilot::Status Autopilot::step() {
    const Object* player = active_player();
    const Object* goal = target_ ? scenario_object(*target_) : nullptr;
    // A lost player or target counts as a scene change, as does a call with no walk planned. The
    // waypoints belong to the planned scene and would mean nothing in another.
    if (!target_ || Runtime::current().scene().index() != scene_index_ || player == nullptr ||
        goal == nullptr) {
        release();
        return Status::SceneChanged;
    }
    const Vec2 at = ground(player->transform().position());
    // Measured to the last waypoint as planned: the target's place at that time, or the centre of
    // the last safe cell.
    if (glm::distance(at, ground(waypoints_.back())) < kArriveMetres) {
        release();
        return Status::Arrived;
    }
    // Several close waypoints may be passed in one frame. The last one is never skipped, so next_
    // stays a valid index.
    while (next_ + 1 < waypoints_.size() &&
           glm::distance(at, ground(waypoints_[next_])) < kWaypointMetres) {
        ++next_;
    }
    const Vec2 way = ground(waypoints_[next_]) - at;
    const Transform& view = view_of(*player);
    const Vec2 forward = ground(view.forward());
    const Vec2 right = ground(view.right());
    // The signed angle from the view to the waypoint: 0 straight ahead, positive to the right, up
    // to 180 either way for a point behind. Using both products keeps front and back apart.
    const float degrees = glm::degrees(std::atan2(glm::dot(way, right), glm::dot(way, forward)));
    look(std::clamp(kLookGain * degrees / kDegreesPerPixel, -kMaxLookPixels, kMaxLookPixels));
    Input::set_axis("Horizontal", 0.0f);
    // The stick is either full or centred, so a player facing away turns on the spot first and
    // does not walk off in the wrong direction.
    Input::set_axis("Vertical", std::abs(degrees) < kWalkConeDegrees ? 1.0f : 0.0f);
    return Status::Walking;
}

// Drags the finger sideways by `pixels` from where it is now. Putting it down and lifting it each
// take a call of their own, with no turn in that frame.
void Autopilot::look(float pixels) {
    const Pointer* finger = Input::pointer(kLookFinger);
    // The finger may also have been lifted by something else; Input then no longer lists it and it
    // goes down again at the field's centre.
    if (!finger_down_ || finger == nullptr) {
        const Object* field = scenario_object(kLookField);
        const auto* e = field != nullptr ? field->get_component<UiElement>() : nullptr;
        if (e == nullptr) {
            return;
        }
        finger_start_ = e->screen_rect().center();
        Input::set_pointer(kLookFinger, finger_start_, true);
        finger_down_ = true;
        return;
    }
    const Vec2 to = finger->position + Vec2(pixels, 0.0f);
    // At 40 pixels a frame six moves reach 240; the seventh would reach 280, so the finger is
    // lifted instead and the next call starts from the centre.
    if (std::abs(to.x - finger_start_.x) > kFingerReach) {
        Input::set_pointer(kLookFinger, finger->position, false);
        finger_down_ = false;
        return;
    }
    Input::set_pointer(kLookFinger, to, true);
}

// May be called at any time, also with no walk under way.
void Autopilot::release() {
    if (finger_down_) {
        if (const Pointer* finger = Input::pointer(kLookFinger)) {
            Input::set_pointer(kLookFinger, finger->position, false);
        }
        finger_down_ = false;
    }
    // The axes are centred only if a walk was planned, so an axis the script set itself is left
    // alone.
    if (target_) {
        Input::set_axis("Horizontal", 0.0f);
        Input::set_axis("Vertical", 0.0f);
    }
    target_.reset();
}

void add_autopilot_commands(ScenarioRunner& runner) {
    // Shared by the lambdas stored in the runner, which outlive this function. They hold the
    // runner by reference.
    auto pilot = std::make_shared<Autopilot>();
    // `to` walks to the target, `edge` towards it as far as the night is safe.
    auto walk = [&runner, pilot](const ScenarioCommand& c) {
        const std::string& name = c.words[2];
        const bool to_edge = c.words[1] == "edge";
        std::string why;
        // A walk that cannot be planned throws and ends the script, unlike one that runs out of
        // frames, which is a failed expectation.
        if (pilot->head_for(name, why, to_edge) == Autopilot::Status::Unreachable) {
            throw ScriptError(c.line, c.name + ": " + why);
        }
        // With a frame count it is one leg of a longer walk: it may end on the way.
        const bool leg = c.words.size() > 3;
        // A leg of 0 frames plans the walk, takes no step and ends here as still walking.
        const int limit = leg ? c.integer(3) : kWalkFrames;
        int frames = 0;
        auto status = Autopilot::Status::Walking;
        // The limit and the quit are tested before step, so no inputs are set for a frame that
        // will not run.
        while (frames < limit && !runner.quit_requested() &&
               (status = pilot->step()) == Autopilot::Status::Walking) {
            runner.run_frame(c);
            ++frames;
        }
        // A trigger by the target loads its scene before the player stands on it.
        const bool arrived = status != Autopilot::Status::Walking;
        const Object* player = active_player();
        pilot->release();
        // An unfinished leg counts no expectation, neither passed nor failed.
        if (leg && !arrived) {
            return;
        }
        runner.expect(c, arrived,
                      "\"" + name + "\"" + (to_edge ? "'s edge" : "") + " reached within " +
                          std::to_string(limit) + " frames",
                      where(player));
        if (arrived) {
            runner.out() << "autopilot: \"" << name << "\" "
                         << (status == Autopilot::Status::Arrived
                                 ? "reached"
                                 : "left for scene " +
                                       std::to_string(Runtime::current().scene().index()))
                         << " in " << frames << " frames" << std::endl;
        }
    };
    runner.add_extension("autopilot to", walk);
    runner.add_extension("autopilot edge", walk);
    runner.add_extension("autopilot wait-day", [&runner, pilot](const ScenarioCommand& c) {
        pilot->release();
        const int limit = c.words.size() > 2 ? c.integer(2) : kWaitFrames;
        int frames = 0;
        const WalkGrid* grid = Autopilot::find_grid();
        if (grid == nullptr) {
            throw ScriptError(c.line, "autopilot wait-day: the scene has no walk grid");
        }
        // Both tests below compare the scene index before they call open_now, so the grid found
        // above is not used once a frame has brought another scene.
        const int scene = Runtime::current().scene().index();
        while (frames < limit && !runner.quit_requested() &&
               Runtime::current().scene().index() == scene && !grid->open_now()) {
            runner.run_frame(c);
            ++frames;
        }
        const bool open = Runtime::current().scene().index() == scene && grid->open_now();
        runner.expect(c, open, "the way open within " + std::to_string(limit) + " frames",
                      open ? "open" : "still closed, or another scene");
    });
    runner.add_extension("autopilot off", [pilot](const ScenarioCommand&) { pilot->release(); });
}

} // namespace nm
