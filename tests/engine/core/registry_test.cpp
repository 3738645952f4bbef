// Registration: a name registered twice stops the start-up, naming both registrations.

#include "engine/core/registry.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The two classes are separate types, so the clash under test is over the registered name alone.
class First : public nm::Behaviour {};
class Second : public nm::Behaviour {};

// What the error says, or "" when the second registration was accepted.
std::string error_of(const auto& register_both) {
    // Each call gets its own registry, so one test's names do not meet another's.
    nm::Registry registry;
    try {
        // Only a DataError becomes text. An exception of another type leaves the function and
        // fails the test.
        register_both(registry);
    } catch (const nm::DataError& e) {
        return e.what();
    }
    return "";
}

// An accepted duplicate fails here too: the text is then "", where find returns npos for each of
// the three names.
TEST(Registry, ATypeNameRegisteredTwiceNamesBothClasses) {
    const std::string what = error_of([](nm::Registry& r) {
        r.add_type<First>("Walker", "First in walker.cpp", [](auto&) {});
        r.add_type<Second>("Walker", "Second in other.cpp", [](auto&) {});
    });
    EXPECT_NE(what.find("\"Walker\""), std::string::npos) << what;
    EXPECT_NE(what.find("First in walker.cpp"), std::string::npos) << what;
    EXPECT_NE(what.find("Second in other.cpp"), std::string::npos) << what;
}

TEST(Registry, AStaticRegisteredTwiceNamesBothRegistrations) {
    const std::string what = error_of([](nm::Registry& r) {
        r.add_static(
            "walls.day", [] { return 1.0; }, "game/state");
        r.add_static(
            "walls.day", [] { return 2.0; }, "a test");
    });
    EXPECT_NE(what.find("\"walls.day\""), std::string::npos) << what;
    EXPECT_NE(what.find("game/state"), std::string::npos) << what;
    EXPECT_NE(what.find("a test"), std::string::npos) << what;
}

TEST(Registry, AFolderRegistersOnceHoweverOftenItIsAsked) {
    nm::Registry registry;
    // The answer depends on the name: "engine/ui" gives true and then false, while
    // "engine/physics" still gives true afterwards.
    EXPECT_TRUE(registry.first_time("engine/ui"));
    EXPECT_FALSE(registry.first_time("engine/ui"));
    EXPECT_TRUE(registry.first_time("engine/physics"));
}

} // namespace
