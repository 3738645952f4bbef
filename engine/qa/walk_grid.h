#pragma once
// What the autopilot walks on: a grid of square cells seen from above, published by a component
// of the scene (the game's maze), so that the engine finds its way without knowing the game.

#include "engine/core/math.h"

namespace nm {

class WalkGrid {
public:
    virtual ~WalkGrid() = default;
    virtual int grid_rows() const = 0;
    virtual int grid_columns() const = 0;
    // Outside the grid counts as blocked.
    virtual bool blocked(int row, int column) const = 0;
    // The cell under a world position as (row, column), or (-1, -1) outside the grid.
    virtual glm::ivec2 cell_of(Vec3 world) const = 0;
    virtual Vec3 centre_of(int row, int column) const = 0;
    // Whether the way through the grid is open and safe now (the day); the autopilot waits for
    // it when told to.
    virtual bool open_now() const = 0;
    // Whether standing in the cell is safe while the way is closed (the night); the autopilot
    // stops short of the first cell that is not when told to.
    virtual bool safe_at_night(int row, int column) const = 0;
};

} // namespace nm
