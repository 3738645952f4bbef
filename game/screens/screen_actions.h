#pragma once
// What several screens do the same way: show or hide an object the scene may have left unset,
// and open one of the product's web pages.

#include "engine/core/object.h"
#include "engine/services/browser.h"

#include <string_view>

inline void show(nm::Object* o, bool on) {
    if (o != nullptr) {
        o->set_active(on);
    }
}

inline void open_page(std::string_view url) {
    if (nm::Browser* b = nm::Browser::current()) {
        b->open(url);
    }
}
