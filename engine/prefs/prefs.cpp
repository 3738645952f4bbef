/*
 * Resolves the preference store through the current engine context at every call, so nothing is
 * cached here.
 */
#include "engine/prefs/prefs.h"

#include "engine/core/engine_context.h"

namespace nm {

PrefStore& Prefs::store(CallSite where) {
    return EngineContext::require(&EngineContext::prefs, "preference store", where);
}

bool Prefs::installed(CallSite where) {
    return EngineContext::require(where).prefs != nullptr;
}

} // namespace nm
