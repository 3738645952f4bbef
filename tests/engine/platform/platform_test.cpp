// The two platforms behind the host: headless (no window, no sound, input from scripts only)
// and SDL's window (a surface of the phone's shape, a person to answer overlays).

#include "engine/input/input.h"
#include "engine/platform/gl_loader.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl_window.h"
#include "tests/support/scoped_context.h"

#include <cstdlib>
#include <gtest/gtest.h>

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
