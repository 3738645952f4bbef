// The two platforms behind the host: headless (no window, no sound, input from scripts only)
// and SDL's window (a surface of the phone's shape, a person to answer overlays).

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/gl_loader.h"
#include "engine/platform/haptics.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_window.h"
#include "tests/support/scoped_context.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

TEST(HeadlessPlatform, HasNoWindowNoSoundAndLeavesScriptedInputAlone) {
    const nm::test::ScopedContext context;
    auto p = nm::make_headless_platform(false);
    EXPECT_EQ(p->surface(), nullptr);
    EXPECT_FALSE(p->interactive());
    EXPECT_EQ(p->sound(), nm::SoundOutput::None);
    EXPECT_FALSE(nm::gl_context_current());
    nm::Input::set_pointer(0, {100.0f, 200.0f}, true);
    const nm::PlatformEvents e = p->pump_events();
    EXPECT_FALSE(e.quit || e.focus_lost || e.focus_gained);
    EXPECT_TRUE(nm::Input::get_pointer(0));
}

TEST(SdlPlatform, OpensAPhoneShapedWindowForAPerson) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    auto p = nm::make_sdl_platform();
    ASSERT_NE(p->surface(), nullptr);
    int w = 0;
    int h = 0;
    p->surface()->drawable_size(w, h);
    EXPECT_EQ(w, 1560);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(p->interactive());
    EXPECT_EQ(p->sound(), nm::SoundOutput::Device);
    // The renderer's entry points come from the platform that made the context.
    EXPECT_TRUE(nm::gl_context_current());
    EXPECT_NE(nm::gl_proc_address("glDrawArrays"), nullptr);
    const double t0 = p->now();
    p->sleep_until(t0 + 0.02);
    EXPECT_GE(p->now() - t0, 0.015);
}

} // namespace

// A pulse is always counted, reaches the motor clamped to [0, 1], and without haptics in the
// context (a test, a tool) nothing runs and nothing is counted.
TEST(Haptics, CountsEveryPulseAndHandsTheMotorAStrengthInRange) {
    const nm::test::ScopedContext context;
    nm::Events::reset();
    nm::Haptics::pulse(0.5f, 100);
    EXPECT_EQ(nm::Events::count("haptic.vibrate"), 0u);

    std::vector<std::pair<float, int>> motor;
    nm::Haptics haptics([&](float strength, int ms) { motor.emplace_back(strength, ms); });
    const nm::ContextSlot<nm::Haptics> joined(haptics, &nm::EngineContext::haptics);
    struct Case {
        float strength;
        int ms;
        float felt;
    };
    for (const Case c : {Case{0.6f, 120, 0.6f}, Case{3.0f, 80, 1.0f}, Case{-1.0f, 50, 0.0f}}) {
        motor.clear();
        nm::Haptics::pulse(c.strength, c.ms);
        ASSERT_EQ(motor.size(), 1u);
        EXPECT_FLOAT_EQ(motor.front().first, c.felt);
        EXPECT_EQ(motor.front().second, c.ms);
    }
    motor.clear();
    nm::Haptics::pulse(1.0f, 0); // nothing to feel, but still asked for
    EXPECT_TRUE(motor.empty());
    EXPECT_EQ(nm::Events::count("haptic.vibrate"), 4u);
    // The headless platform has no motor and says nothing of it.
    nm::make_headless_platform(false)->vibrate(1.0f, 100);
}
