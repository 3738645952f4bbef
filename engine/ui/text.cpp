#include "engine/ui/text.h"

#include "engine/core/registry.h"

namespace nm {

NM_REGISTER(Text, [](auto& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
});

} // namespace nm
