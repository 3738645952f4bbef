// The program: the engine's host with the game's classes and product settings.

#include "engine/app/host.h"
#include "game/register_types.h"
#include "game/state/product_settings.h"

int main(int argc, char** argv) {
    // Static: in the browser build the game runs on after main returns.
    static ProductSettings settings;
    nm::GameDescription game;
    game.register_types = register_game_types;
    game.load_settings = [](const std::filesystem::path& file) {
        settings = ProductSettings::load(file);
        ProductSettings::install(&settings);
        return settings.services();
    };
    return nm::run_host(argc, argv, game);
}
