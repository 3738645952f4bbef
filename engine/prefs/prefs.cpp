#include "engine/prefs/prefs.h"

#include "engine/core/engine_context.h"

namespace nm {

PrefStore& Prefs::store(std::source_location where) {
    PrefStore* store = EngineContext::require(where).prefs;
    if (store == nullptr) {
        EngineContext::fail("the engine context has no preference store", where);
    }
    return *store;
}

bool Prefs::installed(std::source_location where) {
    return EngineContext::require(where).prefs != nullptr;
}

} // namespace nm
