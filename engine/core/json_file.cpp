/*
 * Turns a file into a JSON value and shortens values for error messages. The text is read whole
 * under a size bound, then parsed under a depth bound, and the failures met on the way become a
 * DataError that starts with the file's path.
 */
#include "engine/core/json_file.h"

#include "engine/core/input_file.h"
#include "engine/core/registry.h"

namespace nm {

using nlohmann::json;

json read_json_file(const std::filesystem::path& file, const std::string& what) {
    std::string text;
    if (auto problem = read_regular_file(file, kMaxJsonFileBytes, text)) {
        throw DataError(file.string() + ": " + *problem + "; expected " + what);
    }
    // The parser itself keeps its own stack; the limit protects everything that walks the value.
    const json::parser_callback_t limit_depth = [&](int depth, json::parse_event_t, json&) {
        // Checked while parsing, so a deep file is refused before its whole value is built: depth
        // 64 passes, 65 throws.
        if (depth > kMaxJsonDepth) {
            throw DataError(file.string() + ": nested deeper than " +
                            std::to_string(kMaxJsonDepth) + " levels");
        }
        return true;
    };
    try {
        return json::parse(text, limit_depth);
    } catch (const json::exception& e) {
        // Parse errors, and numbers beyond double range (out_of_range), both name the file.
        throw DataError(file.string() + ": not valid JSON: " + e.what());
    }
}

json read_json_object(const std::filesystem::path& file, const std::string& what) {
    json doc = read_json_file(file, what);
    // Valid JSON such as a list or a bare number still ends here.
    if (!doc.is_object()) {
        throw DataError(file.string() + ": the file must hold a JSON object");
    }
    return doc;
}

std::string json_excerpt(const json& value, std::size_t limit) {
    // Containers are told by their size alone and never dumped, however much they hold.
    if (value.is_array()) {
        return "a list of " + std::to_string(value.size()) + " entries";
    }
    if (value.is_object()) {
        return "an object of " + std::to_string(value.size()) + " entries";
    }
    if (value.is_string()) {
        return text_excerpt(value.get_ref<const std::string&>(), limit);
    }
    // Numbers, booleans and null are short, so the limit is not applied.
    return value.dump();
}

// The limit counts bytes of the text itself; quotes and dots can add five more.
std::string text_excerpt(std::string_view text, std::size_t limit) {
    return '"' + cut_text(text, limit) + '"';
}

std::string cut_text(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    // Cut on a character boundary so the message stays valid UTF-8.
    std::size_t end = limit;
    // Reading text[end] is in range because the text is longer than the limit. For "abé", four
    // bytes, and a limit of 3, end lands on the second byte of "é", steps back to 2 and gives
    // "ab...".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
        --end;
    }
    std::string out(text.substr(0, end));
    out += "...";
    return out;
}

} // namespace nm
