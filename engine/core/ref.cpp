/*
 * Tells whether an object or component still counts as a target; a component is judged by its
 * object, if any.
 */
#include "engine/core/ref.h"

#include "engine/core/object.h"

namespace nm {

bool ref_alive(const Object& o) {
    return !o.destroyed();
}

bool ref_alive(const Component& c) {
    return c.object_ == nullptr || !c.object_->destroyed();
}

HandleId handle_of(const Object& o) {
    return o.handle();
}

HandleId handle_of(const Component& c) {
    return c.handle();
}

} // namespace nm
