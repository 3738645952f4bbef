#include "game/economy/CGHolder.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

NM_REGISTER(CGHolder, [](auto& t) {
    t.field("curves", &CGHolder::curves)
        .field("gradients", &CGHolder::gradients)
        .handler("Save", &CGHolder::Save);
});

std::string CGHolder::TOSTRING() const {
    return object().name() + "; id: " + std::to_string(handle().key());
}

// The editor's save hook; the asset has nothing to write at run time.
void CGHolder::Save() {}
