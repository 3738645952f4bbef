#pragma once
// Opens web pages in the system browser. Only http and https addresses that the product
// settings list may be opened, and never through a shell.

#include "engine/core/engine_context.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace nm {

class Browser {
public:
    // The platform's way to open an address; false when it could not.
    using Opener = std::function<bool(const std::string&)>;
    // `allowed` are the addresses from the product settings; without `open` an allowed address
    // is only recorded.
    Browser(const std::set<std::string>& allowed, Opener open);
    // Returns false (and logs why) for an address that is not allowed.
    bool open(std::string_view url);

    static bool is_web_address(std::string_view url);
    // The current engine context's browser; null when it has none.
    static Browser* current(CallSite where = CallSite::here());

private:
    std::set<std::string, std::less<>> allowed_;
    Opener open_;
};

} // namespace nm
