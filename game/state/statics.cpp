// The values that live for the whole process, readable by name from scenario files.

#include "engine/core/registry.h"
#include "game/controls/mobv.h"
#include "game/maze/health.h"
#include "game/maze/ontrig.h"
#include "game/maze/walls.h"
#include "game/screens/functional.h"

namespace {

// Constants at namespace scope register from their constructors, during static initialisation, so
// no function has to be called for it. The lambda puts off reading walls::day until it is called.
const nm::StaticRegistration walls_day{"walls.day", [] { return double(walls::day); }};
const nm::StaticRegistration health_health1{"health.health1",
                                            [] { return double(health::health1); }};
const nm::StaticRegistration functional_first{"functional.first",
                                              [] { return double(functional::first); }};
const nm::StaticRegistration ontrig_cnt{"ontrig.cnt", [] { return double(ontrig::cnt); }};
// The flag is turned into a double like the others: 1.0 for true, 0.0 for false.
const nm::StaticRegistration mobv_runable{"mobv.runable", [] { return mobv::runable ? 1.0 : 0.0; }};

} // namespace
