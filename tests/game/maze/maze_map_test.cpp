// The maze map against the maze's own grid: the walls it draws are the builder's walls, the grid
// fits its panel whatever the shape, and world positions land in the right cells, north up.

#include "game/maze/MazeBuilder.h"
#include "game/maze/MazeMap.h"
#include "game/maze/spidersbehavior.h"

#include <gtest/gtest.h>

namespace {

using Run = MazeBuilder::WallRun;

TEST(MazeBuilderGrid, WallRunsAreTheRowsRunsOfWallCells) {
    MazeBuilder maze;
    maze.rows = {"###.#", "", "#.c##..", "....."};
    const auto runs = maze.wall_runs();
    ASSERT_EQ(runs.size(), 4u);
    const std::vector<std::tuple<int, int, int>> want{{0, 0, 3}, {0, 4, 5}, {2, 0, 1}, {2, 3, 5}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(std::make_tuple(runs[i].row, runs[i].first, runs[i].end), want[i]) << i;
    }
    EXPECT_EQ(maze.columns(), 7);
}

TEST(MazeMapFit, LargestUnitThatFitsCentredInTheArea) {
    struct Case {
        nm::Rect area;
        int rows, columns;
        float unit;
        nm::Vec2 corner;
    };
    const Case cases[] = {
        // Tall maze in a wide panel: the height decides, centred across.
        {{{10, 20}, {300, 156}}, 78, 31, 2.0f, {10 + (300 - 62) * 0.5f, 20}},
        // Wide maze in a tall panel: the width decides, centred down.
        {{{0, 0}, {100, 400}}, 10, 50, 2.0f, {0, 190}},
        // Exact fit.
        {{{5, 5}, {217, 546}}, 78, 31, 7.0f, {5, 5}},
    };
    for (const Case& c : cases) {
        const MazeMap::Grid g = MazeMap::fit(c.area, c.rows, c.columns);
        EXPECT_FLOAT_EQ(g.unit, c.unit);
        EXPECT_FLOAT_EQ(g.corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(g.corner.y, c.corner.y);
    }
    EXPECT_EQ(MazeMap::fit({{0, 0}, {100, 100}}, 0, 5).unit, 0.0f);
    EXPECT_EQ(MazeMap::fit({{0, 0}, {0, 100}}, 3, 5).unit, 0.0f);
}

TEST(MazeMapToMap, CellCentresLandInTheirCellsWithNorthUp) {
    MazeBuilder maze;
    maze.rows = {"#####", "#...#", "#####"};
    maze.cell = 7.0f;
    maze.origin = {10.0f, 0.0f, 100.0f};
    MazeMap map;
    map.maze = &maze;
    const MazeMap::Grid grid{{50.0f, 60.0f}, 4.0f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            const nm::Vec2 at = map.to_map(grid, maze.cell_center(row, column));
            EXPECT_FLOAT_EQ(at.x, 50.0f + (static_cast<float>(column) + 0.5f) * 4.0f);
            EXPECT_FLOAT_EQ(at.y, 60.0f + (static_cast<float>(row) + 0.5f) * 4.0f);
            EXPECT_EQ(maze.cell_at(maze.cell_center(row, column)), glm::ivec2(row, column));
        }
    }
    // Walking north (+z) moves up the map, east (+x) to the right.
    const nm::Vec2 here = map.to_map(grid, {20.0f, 0.0f, 90.0f});
    EXPECT_LT(map.to_map(grid, {20.0f, 0.0f, 95.0f}).y, here.y);
    EXPECT_GT(map.to_map(grid, {25.0f, 0.0f, 90.0f}).x, here.x);
}

// The deep maze is shaded from the row where the spiders start to chase down to the grid's
// south edge, across every column; a maze wholly north of that line has none.
TEST(MazeMapDeepMaze, FromTheChaseLineToTheSouthEdge) {
    MazeBuilder maze;
    maze.rows = {"#####", "#...#", "#...#", "#####"};
    maze.cell = 10.0f;
    MazeMap map;
    map.maze = &maze;
    const MazeMap::Grid grid{{50.0f, 60.0f}, 4.0f};
    struct Case {
        float origin_z;
        float top; // map y of the shade's top; -1: no shade
    };
    const float line = spidersbehavior::kChaseZ;
    const Case cases[] = {
        {line + 20.0f, 60.0f + 2.0f * 4.0f}, // the line two cells down from the north edge
        {line - 5.0f, 60.0f},                // the whole grid is deep
        {line + 40.0f, -1.0f},               // the line on the south edge: none
        {line + 100.0f, -1.0f},              // the line far south of the grid: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin_z);
        maze.origin = {0.0f, 0.0f, c.origin_z};
        const nm::Rect deep = map.deep_maze(grid);
        if (c.top < 0.0f) {
            EXPECT_TRUE(deep.empty());
            continue;
        }
        EXPECT_FLOAT_EQ(deep.position.y, c.top);
        EXPECT_FLOAT_EQ(deep.max().y, 60.0f + 4.0f * 4.0f);
        EXPECT_FLOAT_EQ(deep.position.x, 50.0f);
        EXPECT_FLOAT_EQ(deep.size.x, 5.0f * 4.0f);
    }
}

} // namespace
