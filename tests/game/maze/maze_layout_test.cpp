// The maze as the scene file draws it: the last room can be reached from the default spawn by
// day, the moving wall closes the only way in at night, and the pickups the shop restocks are
// all there.

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

struct Grid {
    std::vector<std::string> rows;
    float cell = 0.0f;
    float origin_x = 0.0f;
    float origin_z = 0.0f;

    std::pair<int, int> cell_at(float x, float z) const {
        return {static_cast<int>(std::floor((origin_z - z) / cell)),
                static_cast<int>(std::floor((x - origin_x) / cell))};
    }
    std::pair<int, int> find(char symbol) const {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const auto c = rows[static_cast<std::size_t>(r)].find(symbol);
            if (c != std::string::npos) {
                return {r, static_cast<int>(c)};
            }
        }
        return {-1, -1};
    }
    int count(char symbol) const {
        int n = 0;
        for (const auto& r : rows) {
            n += static_cast<int>(std::count(r.begin(), r.end(), symbol));
        }
        return n;
    }
    // Whether `to` can be walked to from `from` through open cells, avoiding `blocked`.
    bool reachable(std::pair<int, int> from, std::pair<int, int> to,
                   const std::set<std::pair<int, int>>& blocked = {}) const {
        std::set<std::pair<int, int>> seen{from};
        std::deque<std::pair<int, int>> queue{from};
        while (!queue.empty()) {
            const auto [r, c] = queue.front();
            queue.pop_front();
            if (std::pair{r, c} == to) {
                return true;
            }
            for (const auto& [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const std::pair next{r + dr, c + dc};
                if (next.first < 0 || next.first >= static_cast<int>(rows.size()) ||
                    next.second < 0 ||
                    next.second >= static_cast<int>(rows[std::size_t(next.first)].size())) {
                    continue;
                }
                if (rows[std::size_t(next.first)][std::size_t(next.second)] == '#' ||
                    blocked.contains(next) || !seen.insert(next).second) {
                    continue;
                }
                queue.push_back(next);
            }
        }
        return false;
    }
};

Grid maze_grid() {
    std::ifstream in("scenes/1_maze.json");
    const auto doc = nlohmann::json::parse(in);
    for (const auto& o : doc["objects"]) {
        if (!o.contains("components")) {
            continue;
        }
        for (const auto& c : o["components"]) {
            if (c["type"] == "MazeBuilder") {
                Grid g;
                g.rows = c["rows"].get<std::vector<std::string>>();
                g.cell = c["cell"].get<float>();
                g.origin_x = c["origin"][0].get<float>();
                g.origin_z = c["origin"][2].get<float>();
                return g;
            }
        }
    }
    ADD_FAILURE() << "no MazeBuilder in the maze scene";
    return {};
}

TEST(MazeLayout, TheLastRoomIsReachableByDayAndClosedOffAtNight) {
    const Grid g = maze_grid();
    ASSERT_FALSE(g.rows.empty());
    const auto spawn = g.cell_at(83.2f, 351.9f);
    const auto last_room = g.find('L');
    ASSERT_NE(last_room.first, -1);
    EXPECT_TRUE(g.reachable(spawn, last_room)) << "no way from the spawn to the last room";

    // At night the moving wall stands with its centre at x = 126, 14 m wide, in the gate row.
    const auto gate = g.cell_at(126.0f, 296.5f);
    std::set<std::pair<int, int>> closed;
    for (int i = 0; 119.5f + float(i) * g.cell < 133.0f; ++i) {
        closed.insert(g.cell_at(119.5f + float(i) * g.cell, 296.5f));
    }
    EXPECT_TRUE(closed.contains(gate));
    EXPECT_FALSE(g.reachable(spawn, last_room, closed)) << "the maze has a way in by night";
}

TEST(MazeLayout, PickupsTheShopRestocksAreAllThere) {
    const Grid g = maze_grid();
    EXPECT_EQ(g.count('b'), 40);                // named Barrel (0) .. Barrel (39)
    EXPECT_EQ(g.count('f'), 26);                // named food0 .. food25
    EXPECT_GT(g.count('c') + g.count('k'), 40); // many coins, most of them in the village
    EXPECT_EQ(g.count('L'), 1);
}

} // namespace
