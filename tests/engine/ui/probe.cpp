#include "engine/core/registry.h"
#include "tests/engine/ui/ui_fixture.h"

namespace nm::test {

NM_REGISTER(Probe, [](auto& t) {
    t.field("label", &Probe::label)
        .handler("hit", &Probe::hit)
        .handler("hit_with", &Probe::hit_with)
        .handler("hold", &Probe::hold);
});

} // namespace nm::test
