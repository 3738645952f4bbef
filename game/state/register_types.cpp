/*
 * Publishes five process-wide values to a registry under dotted names, so that scripts can read
 * them as doubles. The lambdas hold no copy: one reads its variable when it is called.
 */
#include "game/state/register_types.h"

#include "engine/core/registry.h"
#include "game/controls/mobv.h"
#include "game/maze/health.h"
#include "game/maze/ontrig.h"
#include "game/maze/walls.h"
#include "game/screens/functional.h"

// The values that live for the whole process, readable by name from scenario files.
void register_state_types(nm::Registry& registry) {
    // The registry's answer decides: unless this is the first time for the key, nothing below is
    // added.
    if (!registry.first_time("game/state")) {
        return;
    }
    const std::string source = "game/state";
    registry.add_static(
        "walls.day", [] { return double(walls::day); }, source);
    registry.add_static(
        "health.health1", [] { return double(health::health1); }, source);
    registry.add_static(
        "functional.first", [] { return double(functional::first); }, source);
    registry.add_static(
        "ontrig.cnt", [] { return double(ontrig::cnt); }, source);
    // A flag has to become a number: true reads as 1.0 and false as 0.0.
    registry.add_static(
        "mobv.runable", [] { return mobv::runable ? 1.0 : 0.0; }, source);
}
