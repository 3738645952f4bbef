/*
 * Draws the maze from above, reading the positions of its objects anew at each draw. draw gets a
 * Grid from fit, a corner and the size of one cell, and hands it on, so walls, shading and markers
 * share one scale; to_map turns world positions into that space. The order of the calls is the
 * order of the layers: shade, walls, homes, teleporters, goal, and the player last. What follows
 * the background needs a maze with a cell above zero, which draw checks before it calls the
 * helpers.
 */
#include "game/maze/MazeMap.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/maze/MazeBuilder.h"
#include "game/maze/spidersbehavior.h"

#include <algorithm>

NM_REGISTER(MazeMap, [](auto& t) {
    nm::element_fields(t)
        .field("maze", &MazeMap::maze)
        .field("player", &MazeMap::player)
        .field("homes", &MazeMap::homes)
        .field("teleporters", &MazeMap::teleporters)
        .field("goalTag", &MazeMap::goalTag)
        .field("padding", &MazeMap::padding)
        .field("legendHeight", &MazeMap::legendHeight)
        .field("markerSize", &MazeMap::markerSize)
        .field("backgroundColor", &MazeMap::backgroundColor)
        .field("wallColor", &MazeMap::wallColor)
        .field("homeColor", &MazeMap::homeColor)
        .field("goalColor", &MazeMap::goalColor)
        .field("playerColor", &MazeMap::playerColor)
        .field("teleporterColor", &MazeMap::teleporterColor)
        .field("deepColor", &MazeMap::deepColor)
        .field("deepEdgeColor", &MazeMap::deepEdgeColor);
});

// The smaller ratio keeps the cells square and the whole grid inside. An area of 200 by 100 for 10
// rows and 40 columns gives min(5, 10) = 5, a drawing of 200 by 50, and 25 left above and below. A
// unit of 0 tells draw that there is nothing to show.
MazeMap::Grid MazeMap::fit(const nm::Rect& area, int rows, int columns) {
    if (rows <= 0 || columns <= 0 || area.empty()) {
        return {area.position, 0.0f};
    }
    const float unit =
        std::min(area.size.x / static_cast<float>(columns), area.size.y / static_cast<float>(rows));
    const nm::Vec2 drawn(unit * static_cast<float>(columns), unit * static_cast<float>(rows));
    return {area.position + (area.size - drawn) * 0.5f, unit};
}

// Map y grows as z falls, so north is up. Positions are not rounded to cells: with cell 7 and the
// origin at 0, x = 10.5, z = -3.5 lands 1.5 cells right of the corner and half a cell down.
nm::Vec2 MazeMap::to_map(const Grid& grid, nm::Vec3 world) const {
    const nm::Vec2 cells((world.x - maze->origin.x) / maze->cell,
                         (maze->origin.z - world.z) / maze->cell);
    return grid.corner + cells * grid.unit;
}

void MazeMap::draw(nm::UiPainter& painter) {
    const Frame f = frame();
    painter.add({f.rect, backgroundColor, nm::UiShape::rounded, 10.0f * f.scale.y, nullptr, 0});
    if (maze == nullptr || maze->cell <= 0.0f) {
        return;
    }
    const float pad = padding * f.scale.y;
    // The legend's strip comes off the height only, so it stays free below the grid.
    const nm::Rect inner{f.rect.position + nm::Vec2(pad),
                         f.rect.size - nm::Vec2(2.0f * pad, 2.0f * pad + legendHeight * f.scale.y)};
    const Grid grid = fit(inner, static_cast<int>(maze->rows.size()), maze->columns());
    if (grid.unit <= 0.0f) {
        return;
    }
    draw_deep_maze(painter, grid);
    draw_walls(painter, grid);
    const float marker = markerSize * f.scale.y;
    const auto draw_all = [&](const std::vector<nm::Ref<nm::Object>>& objects, float size,
                              nm::Vec4 color, nm::UiShape shape) {
        for (const nm::Object* o : objects) {
            if (o != nullptr) {
                draw_marker(painter, to_map(grid, o->transform().position()), size, color, shape);
            }
        }
    };
    draw_all(homes, marker, homeColor, nm::UiShape::rounded);
    draw_all(teleporters, marker * 0.9f, teleporterColor, nm::UiShape::circle);
    if (const nm::Object* goal = nm::find_with_tag(goalTag)) {
        draw_marker(painter, to_map(grid, goal->transform().position()), marker * 1.4f, goalColor,
                    nm::UiShape::circle);
    }
    if (player != nullptr) {
        const nm::Transform& t = player->transform();
        const nm::Vec2 at = to_map(grid, t.position());
        const nm::Vec3 forward = t.forward();
        nm::Vec2 heading(forward.x, -forward.z);
        const float length = glm::length(heading);
        // Facing straight up or down leaves no direction along the floor; the pointer then shows
        // north instead of dividing by zero.
        heading = length > 1e-4f ? heading / length : nm::Vec2(0.0f, -1.0f);
        // A dark rim keeps the dot visible on the light walls.
        draw_marker(painter, at, marker * 1.3f, {0.0f, 0.0f, 0.0f, 0.7f}, nm::UiShape::circle);
        draw_marker(painter, at, marker, playerColor, nm::UiShape::circle);
        // The pointer's near side is 0.95 - 0.25 = 0.7 markers from the centre, just past the
        // rim's 0.65, so it stands clear of the dot.
        draw_marker(painter, at + heading * marker * 0.95f, marker * 0.5f, {1.0f, 1.0f, 1.0f, 1.0f},
                    nm::UiShape::circle);
    }
}

void MazeMap::draw_walls(nm::UiPainter& painter, const Grid& grid) const {
    // The map keeps the wall layout the builder uses, so its quads match the walls one by one.
    for (const MazeBuilder::WallRun& run : maze->wall_runs()) {
        const nm::Vec2 corner =
            grid.corner +
            nm::Vec2(static_cast<float>(run.first), static_cast<float>(run.row)) * grid.unit;
        painter.add(
            {nm::Rect{corner, {static_cast<float>(run.end - run.first) * grid.unit, grid.unit}},
             wallColor, nm::UiShape::rect, 0.0f, nullptr, 0});
    }
}

// Only the y of the chase line is used, so the x given to to_map doesn't matter. A line north of
// the grid is held to the top row and the whole map is shaded; one at or past the south end gives
// an empty rect, and nothing is drawn.
nm::Rect MazeMap::deep_maze(const Grid& grid) const {
    const float edge = to_map(grid, {0.0f, 0.0f, spidersbehavior::kChaseZ}).y;
    const float bottom = grid.corner.y + grid.unit * static_cast<float>(maze->rows.size());
    const float top = std::max(edge, grid.corner.y);
    if (top >= bottom) {
        return {};
    }
    return {{grid.corner.x, top}, {grid.unit * static_cast<float>(maze->columns()), bottom - top}};
}

// Shaded, with its edge drawn across, so the line the spiders wait behind is seen.
void MazeMap::draw_deep_maze(nm::UiPainter& painter, const Grid& grid) const {
    const nm::Rect deep = deep_maze(grid);
    if (deep.empty()) {
        return;
    }
    painter.add({deep, deepColor, nm::UiShape::rect, 0.0f, nullptr, 0});
    // The lower limit keeps the line visible on a small map: a unit of 10 gives 6, while a unit of
    // 2 gives 2 instead of 1.2. Half of it lies on each side of the edge.
    const float line = std::max(2.0f, grid.unit * 0.6f);
    painter.add({nm::Rect{{deep.position.x, deep.position.y - line * 0.5f}, {deep.size.x, line}},
                 deepEdgeColor, nm::UiShape::rect, 0.0f, nullptr, 0});
}

void MazeMap::draw_marker(nm::UiPainter& painter, nm::Vec2 at, float size, nm::Vec4 color,
                          nm::UiShape shape) const {
    painter.add({nm::Rect{at - nm::Vec2(size * 0.5f), nm::Vec2(size)}, color, shape, size * 0.25f,
                 nullptr, 0});
}
