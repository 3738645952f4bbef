// The engine context: two runs one after another share nothing that scripts reach through their
// static calls, and a static called with no context stops the program naming the call.

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "tests/support/scoped_context.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace nm::test {
namespace {

class EngineContextTest : public ::testing::Test {
protected:
    ~EngineContextTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // One run: its own context, reading `store`, then what the run does. Both stores live on
    // through both runs, so that a store the second run reads by mistake is still there.
    static void run(PrefStore& store, const std::function<void()>& body) {
        ScopedContext context;
        context.use(&store);
        body();
    }
    std::filesystem::path file(const std::string& name) const {
        std::filesystem::create_directories(dir_);
        return dir_ / name;
    }

    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("nm_engine_context_" + std::to_string(::getpid()));
    PrefStore first_{file("first.sqlite")};
    PrefStore second_{file("second.sqlite")};
};

TEST_F(EngineContextTest, TwoRunsOneAfterAnotherShareNothing) {
    run(first_, [] {
        Input::set_key(Key::Space, true);
        Input::set_pointer(kPrimaryPointer, {40.0f, 50.0f}, true);
        Prefs::set_int("Seen", 7);
        Ui::set_screen_size({960.0f, 720.0f});
        ASSERT_TRUE(Input::get_key(Key::Space));
        ASSERT_EQ(Prefs::get_int("Seen"), 7);
    });
    run(second_, [] {
        EXPECT_FALSE(Input::get_key(Key::Space)) << "a key held in the first run";
        EXPECT_FALSE(Input::get_key_down(Key::Space));
        EXPECT_FALSE(Input::get_pointer(kPrimaryPointer)) << "a finger of the first run";
        EXPECT_EQ(Prefs::get_int("Seen"), 0) << "read through the first run's store";
        EXPECT_EQ(Ui::screen_size(), Vec2(1560.0f, 720.0f)) << "the first run's screen";
    });
}

TEST(EngineContextDeathTest, AStaticCalledWithNoContextFailsNamingTheCall) {
    // Re-running the program for each death is the style that is safe beside other threads;
    // under user-mode emulation the program cannot run itself again, and the arm64 stage asks
    // for forking instead (GTEST_DEATH_TEST_STYLE=fast).
    if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr) {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    }
    EXPECT_DEATH((void)Input::get_key(Key::Space), "get_key .*input.cpp.*no engine context");
    EXPECT_DEATH((void)Prefs::get_int("Seen"), "get_int .*prefs.h.*no engine context");
    EXPECT_DEATH((void)Time::delta_time(), "delta_time .*runtime.h.*no engine context");
    EXPECT_DEATH((void)Ui::screen_size(), "screen_size .*ui.cpp.*no engine context");
    // A context that lacks the part the call needs says which part.
    EXPECT_DEATH(
        {
            const ScopedContext context;
            (void)Prefs::get_int("Seen");
        },
        "get_int .*prefs.h.*no preference store");
    // A second context while one is current would take the first's parts from under it.
    EXPECT_DEATH(
        {
            const ScopedContext first;
            const ScopedContext second;
        },
        "another engine context is current");
}

} // namespace
} // namespace nm::test
