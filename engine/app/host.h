#pragma once
// The host: reads the command line, picks the platform (a window or headless), opens the
// store, wires the engine's parts into the frame loop and runs the game, in a window or under
// a QA script. Returns the exit code: 0 success, 1 an expectation failed, 2 bad arguments, a
// script error or no display, 3 a bad scene, settings or data file.

#include "engine/core/math.h"
#include "engine/services/purchases.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace nm {

class Registry;

// What the services need from the product's settings file.
struct ServiceSettings {
    std::set<std::string> links; // the web addresses the browser may open
    double interstitial_load_seconds = 1.0;
    std::vector<Product> products;
};

// What a game gives the host.
struct GameDescription {
    // Registers the game's classes and statics (after the engine's).
    std::function<void(Registry&)> register_types;
    // Reads the product settings file; throws DataError naming the file and the field.
    std::function<ServiceSettings(const std::filesystem::path&)> load_settings;
    // The game's one granter of purchases, attached to the store for the whole run once the
    // preference store is open and before the first scene: it hears at once every purchase
    // still waiting from an earlier run.
    PurchaseListener* purchase_listener = nullptr;
    // Reads the game's own data files from the data folder (the one holding scenes/ and
    // config/); throws DataError naming the file and the entry. Optional.
    std::function<void(const std::filesystem::path&)> load_data;
};

int run_host(int argc, char** argv, const GameDescription& game);

} // namespace nm
