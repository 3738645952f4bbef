/*
 * Turns the settings JSON into a ProductSettings value and makes it reachable to the rest of the
 * program. load() goes through the document section by section, checking the entry names of an
 * object before reading its values through Reader, so a fault is reported under its dotted path.
 * install() puts the finished settings in the engine context and current() asks that context for
 * them, so an install has to come before the first read. services() then reshapes the loaded
 * values into the form the host takes.
 */
#include "game/state/product_settings.h"

#include "engine/core/engine_context.h"
#include "engine/core/json_file.h"
#include "engine/services/browser.h"
#include "game/state/config_reader.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

// Adds the check of web addresses to the shared config reader. The text handed to the base is the
// wording used for an entry that does not belong, as in: field "ads.appid": unknown entry.
class Reader : public ConfigReader {
public:
    explicit Reader(std::filesystem::path file) : ConfigReader(std::move(file), "unknown entry") {}

    std::string link(const nlohmann::json& parent, const std::string& key) const {
        std::string url = text(parent, "links", key);
        if (!nm::Browser::is_web_address(url)) {
            fail("links." + key, "must be an http or https address, got " + nm::text_excerpt(url));
        }
        return url;
    }
};

} // namespace

ProductSettings ProductSettings::load(const std::filesystem::path& file) {
    const nlohmann::json doc = nm::read_json_object(file, "the settings file");
    const Reader r(file);
    ProductSettings s;
    // Names are checked before values, so a misspelt section is reported as unknown under its own
    // spelling, before the section it was meant to be is found missing.
    r.only(doc, "",
           std::array<std::string_view, 5>{"titles", "sequelTitle", "links", "ads", "products"});
    const auto& titles = r.object(doc, "", "titles");
    const auto& sequel = r.object(doc, "", "sequelTitle");
    r.only(titles, "titles", kLanguages);
    r.only(sequel, "sequelTitle", kLanguages);
    // One pass fills both maps, so a language in kLanguages needs its title, subtitle and sequel
    // title alike. For "Ukr" the path is "titles.Ukr", and a stray entry there is reported as
    // titles.Ukr.subtitel.
    for (const char* lang : kLanguages) {
        const auto& t = r.object(titles, "titles", lang);
        const std::string path = std::string("titles.") + lang;
        r.only(t, path, std::array<std::string_view, 2>{"title", "subtitle"});
        s.titles[lang] = {r.text(t, path, "title"), r.text(t, path, "subtitle")};
        s.sequel[lang] = r.text(sequel, "sequelTitle", lang);
    }
    const auto& links = r.object(doc, "", "links");
    r.only(links, "links", std::array<std::string_view, 3>{"homePage", "socialPage", "storePage"});
    s.home_page = r.link(links, "homePage");
    s.social_page = r.link(links, "socialPage");
    s.store_page = r.link(links, "storePage");
    const auto& ads = r.object(doc, "", "ads");
    r.only(ads, "ads",
           std::array<std::string_view, 5>{"appId", "bannerUnit", "interstitialUnit",
                                           "interstitialLoadSeconds", "videoGameId"});
    s.ad_app_id = r.text(ads, "ads", "appId");
    s.banner_unit = r.text(ads, "ads", "bannerUnit");
    s.interstitial_unit = r.text(ads, "ads", "interstitialUnit");
    // The order matters: contains() guards the lookups, since [] on a const object needs the key
    // to exist, and is_number() guards the conversion. 0 passes; a missing entry, "1" and -0.5
    // fail, so the header's default of 1.0 never stands in for a missing entry.
    if (!ads.contains("interstitialLoadSeconds") || !ads["interstitialLoadSeconds"].is_number() ||
        ads["interstitialLoadSeconds"].get<double>() < 0.0) {
        r.fail("ads.interstitialLoadSeconds", "must be a number of seconds, 0 or more");
    }
    s.interstitial_load_seconds = ads["interstitialLoadSeconds"].get<double>();
    s.video_game_id = r.text(ads, "ads", "videoGameId");
    // Both halves are needed: "12345" fails on length, "12345a7" on its letter. The number stays a
    // string, so leading zeros survive.
    const bool seven_digits = s.video_game_id.size() == 7 &&
                              s.video_game_id.find_first_not_of("0123456789") == std::string::npos;
    if (!seven_digits) {
        r.fail("ads.videoGameId",
               "must be a seven-digit number, got " + nm::text_excerpt(s.video_game_id));
    }
    const auto& products = r.object(doc, "", "products");
    // The same list drives the name check and the reading, and its names become the keys of the
    // products map.
    constexpr std::array<std::string_view, 4> kProducts{"small_bag", "mid_bag", "big_bag", "noads"};
    r.only(products, "products", kProducts);
    for (const std::string_view p : kProducts) {
        const std::string path = "products." + std::string(p);
        const auto& listing = r.object(products, "products", std::string(p));
        r.only(listing, path, std::array<std::string_view, 3>{"id", "title", "price"});
        s.products[std::string(p)] = {r.text(listing, path, "id"), r.text(listing, path, "title"),
                                      r.text(listing, path, "price")};
    }
    return s;
}

const ProductSettings& ProductSettings::current(nm::CallSite where) {
    return nm::EngineContext::require_setting<ProductSettings>("product settings", where);
}

void ProductSettings::install(const ProductSettings* s) {
    nm::EngineContext::require().set_setting(s);
}

nm::ServiceSettings ProductSettings::services() const {
    nm::ServiceSettings s;
    s.links = links();
    s.interstitial_load_seconds = interstitial_load_seconds;
    // The map is walked in key order, so the listings go out as big_bag, mid_bag, noads,
    // small_bag, whatever the file's order. The game's own name is dropped; the host gets the
    // store's id.
    for (const auto& [name, listing] : products) {
        s.products.push_back({{listing.id}, listing.title, listing.price, {}});
    }
    return s;
}
