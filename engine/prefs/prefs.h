#pragma once

#include "engine/prefs/pref_store.h"

#include <string>
#include <string_view>

namespace nm {

// The preference store as game scripts see it: static calls on the store the app installed.
class Prefs {
public:
    static void install(PrefStore* store); // nullptr uninstalls
    static PrefStore& store();             // asserts that one is installed
    static bool installed() { return installed_ != nullptr; }

    static int get_int(std::string_view key) { return store().get_int(key); }
    static float get_float(std::string_view key) { return store().get_float(key); }
    static const std::string& get_string(std::string_view key) { return store().get_string(key); }
    static void set_int(std::string_view key, int value) { store().set_int(key, value); }
    static void set_float(std::string_view key, float value) { store().set_float(key, value); }
    static void set_string(std::string_view key, std::string_view value) {
        store().set_string(key, value);
    }
    static void delete_all() { store().delete_all(); }

private:
    static PrefStore* installed_;
};

} // namespace nm
