#pragma once
// What every money and skill display does each frame: its text shows the stored count.

#include "engine/core/ref.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"

#include <string>
#include <string_view>

inline void show_stored_int(const nm::Ref<nm::Text>& text, std::string_view key) {
    if (text != nullptr) {
        text->text = std::to_string(nm::Prefs::get_int(key));
    }
}
