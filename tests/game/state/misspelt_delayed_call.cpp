// A delayed call names its handler by member, so that a misspelt name is a build error rather
// than a log line on a path no test may take. The build compiles this file as it is; the test
// compiles it with NM_MISSPELT and expects the compiler to name the missing member.

#include "engine/core/registry.h"
#include "game/maze/ontrig.h"

void leave_for_the_last_room(ontrig& player) {
#ifdef NM_MISSPELT
    player.invoke(&ontrig::loadThrid, 2.0f);
#else
    player.invoke(&ontrig::loadThird, 2.0f);
#endif
}
