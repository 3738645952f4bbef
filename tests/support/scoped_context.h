#pragma once
// One engine context for a test: made current when the helper is made, dropped with it. Declare
// it before the parts the test makes (store, services, subsystems, runtime) so that they join it
// and leave it before it goes; services come from headless_services(screen) as before.

#include "engine/core/engine_context.h"

namespace nm::test {

class ScopedContext {
public:
    ScopedContext() = default;
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    ~ScopedContext() = default;

    EngineContext& context() { return context_; }
    // The store that Prefs reads from now on; null takes it away.
    void use(PrefStore* store) { context_.prefs = store; }

private:
    EngineContext context_;
    ContextScope current_{context_};
};

} // namespace nm::test
