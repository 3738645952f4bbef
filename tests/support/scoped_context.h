#pragma once
// One engine context for a test: made current when the helper is made, dropped with it. Declare
// it before the parts the test makes (services, subsystems, runtime) so that they join it and
// leave it before it goes; a store is set with use(), services come from
// headless_services(screen).

#include "engine/core/engine_context.h"

namespace nm::test {

class ScopedContext {
public:
    ScopedContext() = default;
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    ~ScopedContext() = default;

    // The store that Prefs reads from now on; null takes it away.
    void use(PrefStore* store) { context_.prefs = store; }

private:
    EngineContext context_;
    ContextScope current_{context_};
};

} // namespace nm::test
