#include "game/state/product_settings.h"

#include "engine/core/engine_context.h"
#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "engine/services/browser.h"

#include <nlohmann/json.hpp>

namespace {

class Reader {
public:
    explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& message) const {
        throw nm::DataError(file_.string() + ": field \"" + field + "\": " + message);
    }

    const nlohmann::json& object(const nlohmann::json& parent, const std::string& path,
                                 const std::string& key) const {
        const std::string field = path.empty() ? key : path + "." + key;
        if (!parent.contains(key)) {
            fail(field, "missing");
        }
        if (!parent[key].is_object()) {
            fail(field, "must be an object");
        }
        return parent[key];
    }

    std::string text(const nlohmann::json& parent, const std::string& path,
                     const std::string& key) const {
        const std::string field = path + "." + key;
        if (!parent.contains(key)) {
            fail(field, "missing");
        }
        if (!parent[key].is_string() || parent[key].get<std::string>().empty()) {
            fail(field, "must be a non-empty string");
        }
        return parent[key].get<std::string>();
    }

    std::string link(const nlohmann::json& parent, const std::string& key) const {
        std::string url = text(parent, "links", key);
        if (!nm::Browser::is_web_address(url)) {
            fail("links." + key, "must be an http or https address, got " + nm::text_excerpt(url));
        }
        return url;
    }

private:
    std::filesystem::path file_;
};

} // namespace

ProductSettings ProductSettings::load(const std::filesystem::path& file) {
    const nlohmann::json doc = nm::read_json_file(file, "the settings file");
    if (!doc.is_object()) {
        throw nm::DataError(file.string() + ": the file must hold a JSON object");
    }
    const Reader r(file);
    ProductSettings s;
    const auto& titles = r.object(doc, "", "titles");
    const auto& sequel = r.object(doc, "", "sequelTitle");
    for (const char* lang : kLanguages) {
        const auto& t = r.object(titles, "titles", lang);
        const std::string path = std::string("titles.") + lang;
        s.titles[lang] = {r.text(t, path, "title"), r.text(t, path, "subtitle")};
        s.sequel[lang] = r.text(sequel, "sequelTitle", lang);
    }
    const auto& links = r.object(doc, "", "links");
    s.home_page = r.link(links, "homePage");
    s.social_page = r.link(links, "socialPage");
    s.store_page = r.link(links, "storePage");
    const auto& ads = r.object(doc, "", "ads");
    s.ad_app_id = r.text(ads, "ads", "appId");
    s.banner_unit = r.text(ads, "ads", "bannerUnit");
    s.interstitial_unit = r.text(ads, "ads", "interstitialUnit");
    if (!ads.contains("interstitialLoadSeconds") || !ads["interstitialLoadSeconds"].is_number() ||
        ads["interstitialLoadSeconds"].get<double>() < 0.0) {
        r.fail("ads.interstitialLoadSeconds", "must be a number of seconds, 0 or more");
    }
    s.interstitial_load_seconds = ads["interstitialLoadSeconds"].get<double>();
    s.video_game_id = r.text(ads, "ads", "videoGameId");
    const bool seven_digits = s.video_game_id.size() == 7 &&
                              s.video_game_id.find_first_not_of("0123456789") == std::string::npos;
    if (!seven_digits) {
        r.fail("ads.videoGameId",
               "must be a seven-digit number, got " + nm::text_excerpt(s.video_game_id));
    }
    const auto& products = r.object(doc, "", "products");
    for (const char* p : {"small_bag", "mid_bag", "big_bag", "noads"}) {
        const std::string path = std::string("products.") + p;
        const auto& listing = r.object(products, "products", p);
        s.products[p] = {r.text(listing, path, "id"), r.text(listing, path, "title"),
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
    for (const auto& [name, listing] : products) {
        s.products.push_back({{listing.id}, listing.title, listing.price, {}});
    }
    return s;
}
