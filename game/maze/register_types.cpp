/*
 * Gives the registry the maze's script types in one list, behind a guard that lets the list run
 * only the first time.
 */
#include "game/maze/register_types.h"

#include "engine/core/registry.h"

void register_maze_types(nm::Registry& registry) {
    // The registry itself remembers the group by this string, so a repeated call returns before it
    // adds a type twice. The string must stay unique to this list: a second group using the same
    // one would be skipped.
    if (!registry.first_time("game/maze")) {
        return;
    }
    // The list is kept in alphabetical order, ignoring case. Names differ by case and suffix, so
    // Zombie and zombiemove, or ontrig and ontrig2, are separate entries.
    NM_ADD_TYPE(registry, barelsActive);
    NM_ADD_TYPE(registry, buttonDestroy);
    NM_ADD_TYPE(registry, Captions);
    NM_ADD_TYPE(registry, coinsOnTrig);
    NM_ADD_TYPE(registry, DayCycleManager);
    NM_ADD_TYPE(registry, die);
    NM_ADD_TYPE(registry, Feedback);
    NM_ADD_TYPE(registry, Fireball);
    NM_ADD_TYPE(registry, food);
    NM_ADD_TYPE(registry, health);
    NM_ADD_TYPE(registry, HurtFlash);
    NM_ADD_TYPE(registry, insidebehavior);
    NM_ADD_TYPE(registry, kill);
    NM_ADD_TYPE(registry, lastromrot);
    NM_ADD_TYPE(registry, lastroommove);
    NM_ADD_TYPE(registry, lastroomrotate);
    NM_ADD_TYPE(registry, leavehome);
    NM_ADD_TYPE(registry, light);
    NM_ADD_TYPE(registry, MazeBuilder);
    NM_ADD_TYPE(registry, MazeMap);
    NM_ADD_TYPE(registry, mobvlastroom);
    NM_ADD_TYPE(registry, nextLevelInd);
    NM_ADD_TYPE(registry, NightFall);
    NM_ADD_TYPE(registry, oneBarelIsActive);
    NM_ADD_TYPE(registry, oneFoodIsActive);
    NM_ADD_TYPE(registry, ontrig);
    NM_ADD_TYPE(registry, ontrig2);
    NM_ADD_TYPE(registry, rescue);
    NM_ADD_TYPE(registry, rotateBl);
    NM_ADD_TYPE(registry, shieldManagement);
    NM_ADD_TYPE(registry, Shoot);
    NM_ADD_TYPE(registry, spidersbehavior);
    NM_ADD_TYPE(registry, Teleporter);
    NM_ADD_TYPE(registry, tr);
    NM_ADD_TYPE(registry, walls);
    NM_ADD_TYPE(registry, Zombie);
    NM_ADD_TYPE(registry, zombiemove);
}
