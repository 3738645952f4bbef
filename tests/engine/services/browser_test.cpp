// The browser opens only the product's own web addresses.

#include "engine/core/log.h"
#include "engine/services/browser.h"

#include <gtest/gtest.h>

namespace nm {
namespace {

// An address opens when it equals a listed one as written. HTTPS in capitals is refused although
// the lower-case form is on the list.
TEST(Browser, OpensOnlyListedWebAddresses) {
    Events::reset();
    Browser browser({"https://example.com/home", "http://example.com/page?a=1"}, {});
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/home", true},
        {"http://example.com/page?a=1", true},
        {"https://example.com/other", false}, // not in the settings
        {"file:///etc/passwd", false},        // not a web address
        {"javascript:alert(1)", false},
        {"HTTPS://example.com/home", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browser.open(c.url), c.opens) << c.url;
    }
    // An opened address is logged as "url.open " and the address; a refused one must leave no such
    // event.
    EXPECT_EQ(Events::count("url.open https://example.com/home"), 1u);
    EXPECT_EQ(Events::count("url.open https://example.com/other"), 0u);
}

TEST(Browser, WebAddressShape) {
    EXPECT_TRUE(Browser::is_web_address("https://a.b/c"));
    EXPECT_FALSE(Browser::is_web_address("https://"));
    EXPECT_FALSE(Browser::is_web_address("https:///path"));
    EXPECT_FALSE(Browser::is_web_address("ftp://a.b/"));
    EXPECT_FALSE(Browser::is_web_address("https://a.b/\n"));
}

} // namespace
} // namespace nm
