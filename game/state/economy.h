#pragma once
// The game's prices and rewards outside the code (config/economy.json): what each of the shop's
// goods costs and earns, what each pickup of the maze gives, and what each of the store's bags
// grants. Checked whole at start-up: a missing, unknown or out-of-range entry stops the game
// with a message naming the file and the field.

#include "engine/core/engine_context.h"

#include <filesystem>

struct Economy {
    struct Goods {
        int price = 0;
        int skill = 0;
        int rounds = 0; // ammunition only
    };
    struct Pickup {
        int skill = 0;
        int coins = 0;
        int rounds = 0;
        float health = 0.0f;
    };
    struct Bag {
        int coins = 0;
        int skill = 0;
    };
    Goods barrels, food, map, armor20, armor40, armor60, ammunition;
    Pickup barrel, food_item, gun, coin, coin_lot, last_room;
    Bag small_bag, mid_bag, big_bag;

    // Throws nm::DataError naming the file and the field.
    static Economy load(const std::filesystem::path& file);
    // The figures of the running program, held by its engine context for the run.
    static const Economy& current(nm::CallSite where = nm::CallSite::here());
    static void install(const Economy* e);
};
