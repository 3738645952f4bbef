#include "engine/prefs/prefs.h"

#include <cassert>

namespace nm {

PrefStore* Prefs::installed_ = nullptr;

void Prefs::install(PrefStore* store) {
    installed_ = store;
}

PrefStore& Prefs::store() {
    assert(installed_ != nullptr && "Prefs::install was not called");
    return *installed_;
}

} // namespace nm
