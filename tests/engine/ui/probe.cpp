/*
 * Registers the Probe type with its label field and three handlers, so scene JSON can name them.
 */
#include "engine/core/registry.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/test_types.h"

namespace nm::test {

NM_TEST_TYPE(Probe, [](auto& t) {
    t.field("label", &Probe::label)
        .handler("hit", &Probe::hit)
        .handler("hit_with", &Probe::hit_with)
        .handler("hold", &Probe::hold);
});

} // namespace nm::test
