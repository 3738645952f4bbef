#pragma once
// Builds the maze's walls and pickups at load from a grid drawn in text in the scene file:
// each character is one square cell seen from above, the first row the northmost (largest z),
// the first column the westmost (smallest x). '#' is a wall; runs of wall cells along a row
// become one wall, so the maze is a few hundred boxes however it is drawn. Other symbols put a
// copy of their template in the middle of the cell, named from a pattern ("Barrel ({})" ->
// "Barrel (0)", "Barrel (1)", ...) and placed under the symbol's parent object.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/qa/walk_grid.h"

#include <string>
#include <vector>

namespace nm {
class Object;
}

// It also publishes its grid for the autopilot to find its way on.
class MazeBuilder : public nm::Behaviour, public nm::WalkGrid {
public:
    std::vector<std::string> rows;
    float cell = 7.0f;
    // World position of the north-west corner of the first cell, at floor level.
    nm::Vec3 origin{0.0f};
    float wallHeight = 5.0f;
    nm::Ref<nm::Object> wallTemplate;
    nm::Ref<nm::Object> wallParent;
    // One entry per pickup symbol, in the same order in each list.
    std::string symbols;
    std::vector<nm::Ref<nm::Object>> templates;
    std::vector<std::string> names;
    std::vector<nm::Ref<nm::Object>> parents;
    // Height of a pickup's centre above the floor.
    float pickupHeight = 1.0f;

    // The cell under a world position, or (-1, -1) outside the grid.
    glm::ivec2 cell_at(nm::Vec3 world) const;
    bool is_wall(int row, int column) const;
    nm::Vec3 cell_center(int row, int column) const;
    // Each run of wall cells along a row, west to east: one wall of the maze.
    struct WallRun {
        int row = 0;
        int first = 0; // first column
        int end = 0;   // one past the last column
    };
    std::vector<WallRun> wall_runs() const;
    // The number of columns of the widest row.
    int columns() const;

    int grid_rows() const override { return static_cast<int>(rows.size()); }
    int grid_columns() const override { return columns(); }
    bool blocked(int row, int column) const override;
    glm::ivec2 cell_of(nm::Vec3 world) const override { return cell_at(world); }
    nm::Vec3 centre_of(int row, int column) const override { return cell_center(row, column); }
    // The moving wall stands open by day.
    bool open_now() const override;
    // The spiders chase only in the deep part of the maze.
    bool safe_at_night(int row, int column) const override;

private:
    // The most rows, and cells in a row, and the largest cell in metres, a maze may have.
    static constexpr std::size_t kMaxGrid = 512;
    static constexpr float kMaxCell = 1000.0f;

    void awake() override;
    // Each throws a DataError naming the scene file and the field: a grid or cell out of
    // bounds, or templates whose copies would never end.
    void check_bounds() const;
    void check_templates() const;
    [[noreturn]] void fail(const char* field, const std::string& why) const;
    void build_walls();
    void place_pickups();
};
