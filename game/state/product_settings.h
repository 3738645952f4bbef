#pragma once
// The product's settings outside the code (config/settings.json): titles per language, the
// sequel's title, web links, ad identifiers and in-app product identifiers. Checked whole at
// start-up, so a missing or malformed entry stops the game with a message naming it.

#include "engine/app/host.h"
#include "engine/core/engine_context.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

struct ProductSettings {
    struct Title {
        std::string title;
        std::string subtitle;
    };
    std::map<std::string, Title> titles;       // by language code
    std::map<std::string, std::string> sequel; // by language code
    std::string home_page;
    std::string social_page;
    std::string store_page;
    std::string ad_app_id;
    std::string banner_unit;
    std::string interstitial_unit;
    double interstitial_load_seconds = 1.0;
    std::string video_game_id; // seven digits
    struct Listing {
        std::string id; // the store's product identifier
        std::string title;
        std::string price; // as the store shows it, currency included
    };
    std::map<std::string, Listing> products; // by the game's name for the product

    // Throws nm::DataError naming the file and the field.
    static ProductSettings load(const std::filesystem::path& file);
    std::set<std::string> links() const { return {home_page, social_page, store_page}; }
    // What the host's services need: the links, the ads' timing and the store's listings.
    nm::ServiceSettings services() const;
    // The settings of the running program, held by its engine context for the run: once the
    // context goes they are gone too, so no later run reads a stale pointer.
    static const ProductSettings& current(nm::CallSite where = nm::CallSite::here());
    static void install(const ProductSettings* s);
};

inline constexpr const char* kLanguages[] = {"Eng", "Ukr", "Esp", "Fra"};
