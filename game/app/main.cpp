// The program: the engine's host with the game's classes, product settings, text tables and
// economy figures.

#include "engine/app/host.h"
#include "game/economy/PurchaseGrants.h"
#include "game/localization/text_tables.h"
#include "game/register_types.h"
#include "game/state/economy.h"
#include "game/state/product_settings.h"

int main(int argc, char** argv) {
    // Static: in the browser build the game runs on after main returns.
    static ProductSettings settings;
    static PurchaseGrants grants;
    static TextTables texts;
    static Economy economy;
    nm::GameDescription game;
    game.purchase_listener = &grants;
    game.register_types = register_game_types;
    game.load_settings = [](const std::filesystem::path& file) {
        settings = ProductSettings::load(file);
        ProductSettings::install(&settings);
        return settings.services();
    };
    game.load_data = [](const std::filesystem::path& root) {
        texts = TextTables::load(root / "config" / "texts");
        TextTables::install(&texts);
        economy = Economy::load(root / "config" / "economy.json");
        Economy::install(&economy);
    };
    return nm::run_host(argc, argv, game);
}
