/*
 * Turns the text grid in rows into wall and pickup objects when the component wakes, and answers
 * questions about the same grid afterwards. awake runs its checks first, so data they refuse
 * throws before anything is copied. wall_runs decides how cells join into walls, and cell_center
 * gives each copy its place; cell_at goes the other way. The queries read rows, cell and origin on
 * each call, so changing these later changes the answers but not the walls already built.
 */
#include "game/maze/MazeBuilder.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/maze/spidersbehavior.h"
#include "game/maze/walls.h"

#include <algorithm>
#include <cmath>
#include <string>

NM_REGISTER(MazeBuilder, [](auto& t) {
    t.field("rows", &MazeBuilder::rows);
    t.field("cell", &MazeBuilder::cell);
    t.field("origin", &MazeBuilder::origin);
    t.field("wallHeight", &MazeBuilder::wallHeight);
    t.field("wallTemplate", &MazeBuilder::wallTemplate);
    t.field("wallParent", &MazeBuilder::wallParent);
    t.field("symbols", &MazeBuilder::symbols);
    t.field("templates", &MazeBuilder::templates);
    t.field("names", &MazeBuilder::names);
    t.field("parents", &MazeBuilder::parents);
    t.field("pickupHeight", &MazeBuilder::pickupHeight);
});

// Rows count southwards, so z is subtracted from the origin. With cell 7 and the origin at 0, x =
// 10, z = -3 gives row 0, column 1. floor matters just west or north of the grid: x = -3 becomes
// column -1 and is refused, where a plain cast would make it column 0. The column is checked
// against its own row, as rows may differ in length.
glm::ivec2 MazeBuilder::cell_at(nm::Vec3 world) const {
    const int column = static_cast<int>(std::floor((world.x - origin.x) / cell));
    const int row = static_cast<int>(std::floor((origin.z - world.z) / cell));
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(rows[static_cast<std::size_t>(row)].size())) {
        return {-1, -1};
    }
    return {row, column};
}

// Outside the grid this says false while blocked() says true: no wall is built there, but there is
// no cell to walk on either.
bool MazeBuilder::is_wall(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return false;
    }
    const std::string& r = rows[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(r.size()) &&
           r[static_cast<std::size_t>(column)] == '#';
}

// The row test has to come before rows is indexed. With rows of 5 and 3 cells, column 4 of the
// short row is within grid_columns() but has no cell, so it counts as blocked.
bool MazeBuilder::blocked(int row, int column) const {
    const glm::ivec2 size{grid_rows(), columns()};
    return row < 0 || row >= size.x || column < 0 || column >= size.y ||
           static_cast<std::size_t>(column) >= rows[static_cast<std::size_t>(row)].size() ||
           is_wall(row, column);
}

// The first half of each kHoursPerDay counts as open. The cast drops the fraction, so the answer
// changes only on whole units of walls::day.
bool MazeBuilder::open_now() const {
    return static_cast<int>(walls::day) % walls::kHoursPerDay < walls::kHoursPerDay / 2;
}

// z falls to the south, so the south edge is the cell's smallest z: with cell 7 and the origin at
// 0, row 0 has its centre at -3.5 and that edge at -7. Testing the centre alone could pass a cell
// that the chase line cuts through.
bool MazeBuilder::safe_at_night(int row, int column) const {
    // The whole cell, up to its south edge, lies where the chase never reaches.
    const float south_edge = cell_center(row, column).z - 0.5f * cell;
    return !spidersbehavior::chases_at(south_edge) && !blocked(row, column);
}

nm::Vec3 MazeBuilder::cell_center(int row, int column) const {
    return {origin.x + (static_cast<float>(column) + 0.5f) * cell, origin.y,
            origin.z - (static_cast<float>(row) + 0.5f) * cell};
}

namespace {

// True when `o` is `root` or lies under it.
bool within(const nm::Object& o, const nm::Object& root) {
    for (const nm::Object* at = &o; at != nullptr; at = at->parent()) {
        if (at == &root) {
            return true;
        }
    }
    return false;
}

} // namespace

void MazeBuilder::awake() {
    check_bounds();
    check_templates();
    build_walls();
    place_pickups();
}

void MazeBuilder::fail(const char* field, const std::string& why) const {
    nm::Runtime& rt = nm::Runtime::current();
    const nm::SceneEntry* entry = rt.catalogue().find(nm::SceneManager::active_scene_index());
    const std::string file = entry != nullptr ? entry->file.string() : rt.scene().name();
    throw nm::DataError(file + ": object \"" + object().name() +
                        "\": component \"MazeBuilder\": field \"" + field + "\": " + why);
}

// A grid far beyond any maze a phone can hold would take the memory of a wall per cell.
void MazeBuilder::check_bounds() const {
    if (rows.size() > kMaxGrid) {
        fail("rows", std::to_string(rows.size()) + " rows, more than the " +
                         std::to_string(kMaxGrid) + " a maze may have");
    }
    for (const std::string& row : rows) {
        if (row.size() > kMaxGrid) {
            fail("rows", "a row of " + std::to_string(row.size()) + " cells, more than the " +
                             std::to_string(kMaxGrid) + " a maze may have");
        }
    }
    // Written as a negated test so that NaN, which fails such comparisons, is refused too. cell_at
    // divides by cell, so zero must not get through.
    if (!(cell > 0.0f) || cell > kMaxCell) {
        fail("cell", "must be more than 0 and at most " + std::to_string(int(kMaxCell)) +
                         " metres, got " + std::to_string(cell));
    }
}

// Copies are placed under their parent. A parent inside a template (its own or another's) has
// every later copy of that template carry the copies placed so far: its own grows without end,
// and two templates named as each other's parent double with every copy.
void MazeBuilder::check_templates() const {
    struct Use {
        const nm::Object* source;
        const nm::Object* parent;
        const char* field;
        const char* parent_field;
    };
    std::vector<Use> uses{{wallTemplate.get(), wallParent.get(), "wallTemplate", "wallParent"}};
    for (std::size_t kind = 0; kind < templates.size(); ++kind) {
        uses.push_back({templates[kind].get(),
                        kind < parents.size() ? parents[kind].get() : nullptr, "templates",
                        "parents"});
    }
    for (const Use& use : uses) {
        if (use.source != nullptr && within(object(), *use.source)) {
            fail(use.field, "the template \"" + use.source->name() + "\" holds this MazeBuilder");
        }
    }
    for (const Use& use : uses) {
        if (use.source == nullptr || use.parent == nullptr) {
            continue;
        }
        // Each parent is tested against every template, the wall's included, since a loop can run
        // through two kinds. within() counts the object itself, so a template named as its own
        // parent is caught as well.
        for (const Use& other : uses) {
            if (other.source == nullptr || !within(*use.parent, *other.source)) {
                continue;
            }
            if (other.source == use.source) {
                fail(use.parent_field, "the parent \"" + use.parent->name() +
                                           "\" lies inside its template \"" + use.source->name() +
                                           "\"");
            }
            fail(use.parent_field,
                 "the parent \"" + use.parent->name() + "\" of the template \"" +
                     use.source->name() + "\" lies inside the template \"" + other.source->name() +
                     "\", whose every copy would carry copies of \"" + use.source->name() + "\"");
        }
    }
}

void MazeBuilder::build_walls() {
    if (wallTemplate == nullptr) {
        nm::Log::write("MazeBuilder: no wallTemplate; the maze has no walls");
        return;
    }
    int count = 0;
    for (const WallRun& run : wall_runs()) {
        const nm::Vec3 west = cell_center(run.row, run.first);
        const nm::Vec3 east = cell_center(run.row, run.end - 1);
        // A run over columns 2 to 4 with cell 7 and origin x 0 has end cells centred at 17.5 and
        // 31.5, so the wall stands at 24.5 and is scaled to 3 * 7 = 21. Half the height is added
        // so that a template one unit in size, centred on its position, has its foot on the floor.
        const nm::Vec3 centre{(west.x + east.x) * 0.5f, origin.y + wallHeight * 0.5f, west.z};
        nm::Object& wall = nm::instantiate(*wallTemplate, centre, nm::Quat{1, 0, 0, 0});
        wall.set_name("Wall (" + std::to_string(count++) + ")");
        wall.transform().set_local_scale(
            {static_cast<float>(run.end - run.first) * cell, wallHeight, cell});
        if (wallParent != nullptr) {
            wall.set_parent(wallParent);
        }
    }
}

// Only neighbours in the same row join: "##.###" gives the runs 0 to 2 and 3 to 6, ends not
// included, and a wall drawn north to south gives one run per row.
std::vector<MazeBuilder::WallRun> MazeBuilder::wall_runs() const {
    std::vector<WallRun> runs;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::string& r = rows[static_cast<std::size_t>(row)];
        for (int c = 0; c < static_cast<int>(r.size());) {
            if (r[static_cast<std::size_t>(c)] != '#') {
                ++c;
                continue;
            }
            int end = c;
            while (end < static_cast<int>(r.size()) && r[static_cast<std::size_t>(end)] == '#') {
                ++end;
            }
            runs.push_back({row, c, end});
            c = end;
        }
    }
    return runs;
}

int MazeBuilder::columns() const {
    std::size_t widest = 0;
    for (const auto& r : rows) {
        widest = std::max(widest, r.size());
    }
    return static_cast<int>(widest);
}

void MazeBuilder::place_pickups() {
    std::vector<int> next(symbols.size(), 0);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::string& r = rows[static_cast<std::size_t>(row)];
        for (int c = 0; c < static_cast<int>(r.size()); ++c) {
            // A symbol listed twice takes its first entry. A character with no entry, or whose
            // entry has no template, places nothing.
            const auto kind = symbols.find(r[static_cast<std::size_t>(c)]);
            if (kind == std::string::npos || kind >= templates.size() ||
                templates[kind] == nullptr) {
                continue;
            }
            const nm::Vec3 at = cell_center(row, c) + nm::Vec3{0.0f, pickupHeight, 0.0f};
            nm::Object& item =
                nm::instantiate(*templates[kind], at, templates[kind]->transform().rotation());
            if (kind < names.size()) {
                std::string name = names[kind];
                // Each symbol has its own counter, which moves on only when the pattern holds
                // "{}". The third cell of a kind named "Barrel ({})" becomes "Barrel (2)"; a
                // pattern without braces gives all its copies the same name.
                const auto slot = name.find("{}");
                if (slot != std::string::npos) {
                    name.replace(slot, 2, std::to_string(next[kind]++));
                }
                item.set_name(name);
            }
            if (kind < parents.size() && parents[kind] != nullptr) {
                item.set_parent(parents[kind]);
            }
        }
    }
}
