#pragma once
// The taken state shared by the pickup markers: a stored flag named after the item object.

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/names.h"

#include <string>

namespace taken_flag {

inline void hide_if_taken(nm::Object& item, const std::string& key) {
    if (nm::Prefs::get_int(key) == 1) {
        item.set_active(false);
    }
}

inline void mark(const std::string& key) {
    nm::Prefs::set_int(key, 1);
}

} // namespace taken_flag
