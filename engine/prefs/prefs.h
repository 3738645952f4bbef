#pragma once

#include "engine/core/engine_context.h"
#include "engine/prefs/pref_store.h"

#include <string>
#include <string_view>

namespace nm {

// The preference store as game scripts see it: static calls on the current engine context's
// store. Without a context, or a context without a store, a call fails naming itself.
class Prefs {
public:
    static PrefStore& store(CallSite where = CallSite::here());
    // Whether the current context has a store (a program may end without one).
    static bool installed(CallSite where = CallSite::here());

    static int get_int(std::string_view key) { return store().get_int(key); }
    static float get_float(std::string_view key) { return store().get_float(key); }
    static const std::string& get_string(std::string_view key) { return store().get_string(key); }
    static void set_int(std::string_view key, int value) { store().set_int(key, value); }
    static void set_float(std::string_view key, float value) { store().set_float(key, value); }
    static void set_string(std::string_view key, std::string_view value) {
        store().set_string(key, value);
    }
    static void delete_all() { store().delete_all(); }
};

} // namespace nm
