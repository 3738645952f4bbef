#pragma once
// The map of the maze on the in-run screen: the maze's own grid drawn from above, scaled to fit
// the element, with the homes, the last room, the teleporters, the deep maze (where the spiders
// chase at night) shaded from its edge, and the player with a heading mark. A legend under the
// grid, in the scene, names each mark.

#include "engine/ui/element.h"

#include <string>
#include <vector>

class MazeBuilder;

class MazeMap : public nm::UiElement {
public:
    MazeMap() { raycastTarget = false; } // the look field under it keeps its touches

    nm::Ref<MazeBuilder> maze;
    nm::Ref<nm::Object> player;
    std::vector<nm::Ref<nm::Object>> homes;
    std::vector<nm::Ref<nm::Object>> teleporters;
    // The last room is made by the maze at load, so it is found by its tag.
    std::string goalTag = "lastroom";
    float padding = 8.0f;      // reference pixels around the grid
    float legendHeight = 0.0f; // reference pixels kept free under the grid for the legend
    float markerSize = 14.0f;  // reference pixels
    nm::Vec4 backgroundColor{0.03f, 0.04f, 0.06f, 0.62f};
    nm::Vec4 wallColor{0.86f, 0.84f, 0.78f, 0.9f};
    nm::Vec4 homeColor{0.35f, 0.75f, 1.0f, 1.0f};
    nm::Vec4 goalColor{0.3f, 1.0f, 0.55f, 1.0f};
    nm::Vec4 playerColor{1.0f, 0.3f, 0.2f, 1.0f};
    nm::Vec4 teleporterColor{0.8f, 0.45f, 1.0f, 1.0f};
    nm::Vec4 deepColor{0.9f, 0.12f, 0.08f, 0.45f};
    nm::Vec4 deepEdgeColor{1.0f, 0.3f, 0.2f, 0.95f};

    // Where the grid is drawn inside `area` (screen pixels): its top-left corner, and the
    // pixels per cell, the largest that fits every row and column.
    struct Grid {
        nm::Vec2 corner{0.0f};
        float unit = 0.0f;
    };
    static Grid fit(const nm::Rect& area, int rows, int columns);
    // A world position on the map: x runs east, and north (+z) is up.
    nm::Vec2 to_map(const Grid& grid, nm::Vec3 world) const;
    // The part of the grid that is the deep maze: south of the line where the spiders start to
    // chase, across the whole grid; empty when the grid lies north of it.
    nm::Rect deep_maze(const Grid& grid) const;

    void draw(nm::UiPainter& painter) override;

private:
    void draw_walls(nm::UiPainter& painter, const Grid& grid) const;
    void draw_deep_maze(nm::UiPainter& painter, const Grid& grid) const;
    void draw_marker(nm::UiPainter& painter, nm::Vec2 at, float size, nm::Vec4 color,
                     nm::UiShape shape) const;
};
