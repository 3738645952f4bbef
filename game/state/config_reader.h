#pragma once
// Reads the fields of one of the game's files in config/, failing with a DataError that names the
// file and the field ("settings.json: field \"ads.appId\": missing"). A scene's component
// fields have their own readers (nm::FieldReader).

#include "engine/core/json_file.h"
#include "engine/core/registry.h"

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class ConfigReader {
public:
    // `unknown` is what a key the file may not hold is called in the message.
    explicit ConfigReader(std::filesystem::path file,
                          std::string unknown = "not a field of the game (misspelt, or left over)")
        : file_(std::move(file)), unknown_(std::move(unknown)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& message) const {
        throw nm::DataError(file_.string() + ": field \"" + field + "\": " + message);
    }

    // `parent`'s object `key`; `path` names `parent` ("" at the top).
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

    // Refuses any key of the object at `path` beyond `known`: a misspelt field would otherwise
    // leave its value silently as it was.
    template <class Keys>
    void only(const nlohmann::json& o, const std::string& path, const Keys& known) const {
        if (const auto name = nm::unknown_key(o, known)) {
            std::string field = path.empty() ? path : path + ".";
            field += nm::cut_text(*name, 60);
            fail(field, unknown_);
        }
    }
    void only(const nlohmann::json& o, const std::string& path,
              std::initializer_list<std::string_view> known) const {
        only<std::initializer_list<std::string_view>>(o, path, known);
    }

    // The object as above, holding only `known` keys.
    const nlohmann::json& object(const nlohmann::json& parent, const std::string& path,
                                 const std::string& key,
                                 std::initializer_list<std::string_view> known) const {
        const nlohmann::json& o = object(parent, path, key);
        only(o, path.empty() ? key : path + "." + key, known);
        return o;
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

    // A whole number from `low` to `high`.
    int number(const nlohmann::json& parent, const std::string& path, const std::string& key,
               int low, int high) const {
        const std::string field = path + "." + key;
        if (!parent.contains(key)) {
            fail(field, "missing");
        }
        const nlohmann::json& v = parent[key];
        if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high) {
            fail(field, "must be a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high) + ", got " + nm::text_excerpt(v.dump()));
        }
        return v.get<int>();
    }

private:
    std::filesystem::path file_;
    std::string unknown_;
};
