/*
 * Passes one registry through the registration function of each engine and game module, engine
 * modules first.
 */
#include "game/register_types.h"

#include "engine/audio/register_types.h"
#include "engine/physics/register_types.h"
#include "engine/services/register_types.h"
#include "engine/ui/register_types.h"
#include "game/controls/register_types.h"
#include "game/economy/register_types.h"
#include "game/localization/register_types.h"
#include "game/maze/register_types.h"
#include "game/screens/register_types.h"
#include "game/state/register_types.h"

void register_game_types(nm::Registry& registry) {
    // The engine's classes that the game's scripts build on.
    nm::register_ui_types(registry);
    nm::register_services_types(registry);
    nm::register_physics_types(registry);
    nm::register_audio_types(registry);
    // The module functions hold the lists of types, as register_maze_types does for the maze, so a
    // new script goes into its module's list and a new module gets a call here.
    register_state_types(registry);
    register_maze_types(registry);
    register_controls_types(registry);
    register_screens_types(registry);
    register_economy_types(registry);
    register_localization_types(registry);
}
