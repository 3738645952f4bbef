/*
 * Lets an address through to the platform's opener only if it has the form of a web address and
 * exactly matches an entry in the allowed list. Refusals and failed openings are logged.
 */
#include "engine/services/browser.h"

#include "engine/core/engine_context.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cctype>

namespace nm {

// Copied into a set with a transparent comparator, so open() can look up a string_view directly.
Browser::Browser(const std::set<std::string>& allowed, Opener open)
    : allowed_(allowed.begin(), allowed.end()), open_(std::move(open)) {}

// The scheme must be lower case, and what follows "://" may be neither empty nor start with a
// slash, which would leave no host.
bool Browser::is_web_address(std::string_view url) {
    const auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = url.substr(0, scheme_end);
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    const std::string_view rest = url.substr(scheme_end + 3);
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    // Control characters and spaces never belong in an address we hand to the system.
    return std::none_of(rest.begin(), rest.end(), [](char ch) {
        // Without the cast, bytes above 0x7f could be negative where char is signed and be refused
        // as control characters.
        const auto u = static_cast<unsigned char>(ch);
        return u <= 0x20 || u == 0x7f;
    });
}

bool Browser::open(std::string_view url) {
    if (!is_web_address(url) || !allowed_.contains(url)) {
        Log::write("browser: refused to open \"" + std::string(url) + "\"");
        return false;
    }
    Events::record("url.open " + std::string(url));
    // The result tells whether the address was allowed: a failing opener is logged but still gives
    // true.
    if (open_ && !open_(std::string(url))) {
        Log::write("browser: could not open \"" + std::string(url) + "\"");
    }
    return true;
}

Browser* Browser::current(CallSite where) {
    return EngineContext::require(where).browser;
}

} // namespace nm
