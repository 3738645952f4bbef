#include "engine/qa/autopilot.h"
#include "engine/qa/walk_grid.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nm {
namespace {

// A grid drawn in text, '#' blocked, 'D' unsafe by night, one metre a cell.
class TextGrid final : public WalkGrid {
public:
    explicit TextGrid(std::vector<std::string> rows) : rows_(std::move(rows)) {}
    int grid_rows() const override { return static_cast<int>(rows_.size()); }
    int grid_columns() const override { return static_cast<int>(rows_[0].size()); }
    bool blocked(int r, int c) const override {
        return r < 0 || r >= grid_rows() || c < 0 || c >= grid_columns() ||
               rows_[std::size_t(r)][std::size_t(c)] == '#';
    }
    glm::ivec2 cell_of(Vec3 w) const override { return {int(w.z), int(w.x)}; }
    Vec3 centre_of(int r, int c) const override { return {float(c) + 0.5f, 0.0f, float(r) + 0.5f}; }
    bool open_now() const override { return true; }
    bool safe_at_night(int r, int c) const override {
        return !blocked(r, c) && rows_[std::size_t(r)][std::size_t(c)] != 'D';
    }

private:
    std::vector<std::string> rows_;
};

TEST(Autopilot, FindsTheShortestWayAlongTheCorridors) {
    const TextGrid grid({"S.#...", "#.#.#.", "#...#G"});
    struct Case {
        glm::ivec2 from, to;
        std::size_t cells; // 0: no way
    };
    const std::vector<Case> cases{
        {{0, 0}, {0, 0}, 1},  // already there
        {{0, 0}, {2, 5}, 12}, // around both walls
        {{0, 0}, {0, 2}, 0},  // the target is a wall
        {{0, 0}, {5, 5}, 0},  // outside the grid
        {{2, 5}, {0, 0}, 12}, // the same way back
    };
    for (const Case& c : cases) {
        const auto path = Autopilot::find_path(grid, c.from, c.to);
        EXPECT_EQ(path.size(), c.cells)
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1);
            EXPECT_FALSE(grid.blocked(path[i].x, path[i].y));
        }
    }
    const TextGrid walled({".#.", ".#."});
    EXPECT_TRUE(Autopilot::find_path(walled, {0, 0}, {0, 2}).empty());
}

TEST(Autopilot, StopsShortOfTheNightsDanger) {
    const TextGrid grid({"...DD.", "##.###"});
    const auto way = Autopilot::find_path(grid, {1, 2}, {0, 5});
    ASSERT_EQ(way.size(), 5u);
    // Up the corridor and along the row to the last cell before the deep part.
    EXPECT_EQ(Autopilot::safe_part(grid, way), (std::vector<glm::ivec2>{{1, 2}, {0, 2}}));
    // A way that is safe all along is kept whole; one that starts in danger is empty.
    const auto back = Autopilot::find_path(grid, {0, 2}, {0, 0});
    EXPECT_EQ(Autopilot::safe_part(grid, back), back);
    EXPECT_TRUE(Autopilot::safe_part(grid, Autopilot::find_path(grid, {0, 3}, {0, 0})).empty());
}

} // namespace
} // namespace nm
