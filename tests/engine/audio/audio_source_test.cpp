// Audio sources in a running scene: what plays, and that every play is recorded.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>

namespace nm {
namespace {

// Runs audio sources in a scene with no sound output and judges them by the play records in
// Events. Events is reset after the fixture's members are built and before the test body, so the
// counts hold what that test caused.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { Events::reset(); }
    test::ScopedContext context;
    AudioSystem audio{SoundOutput::None};
    Runtime runtime{SceneCatalogue{}};
};

TEST_F(AudioSourceTest, PlayOnAwakeOneShotsAndUnknownClips) {
    Object& o = runtime.scene().create_object("Speaker");
    auto& src = o.add_component<AudioSource>();
    src.clip = "pickup";
    src.playOnAwake = true;
    auto& silent = runtime.scene().create_object("Quiet").add_component<AudioSource>();
    silent.clip = "shot";
    // The components wake during this frame, so the clip name and playOnAwake have to be set
    // before it.
    runtime.frame(1.0 / 60.0);
    EXPECT_EQ(Events::count("sound.play pickup"), 1u);
    EXPECT_EQ(Events::count("sound.play shot"), 0u);

    src.play_one_shot("click");
    silent.play();
    EXPECT_EQ(Events::count("sound.play click"), 1u);
    EXPECT_EQ(Events::count("sound.play shot"), 1u);

    // A name with no clip behind it must leave no play record.
    src.clip = "no-such-clip";
    src.play();
    EXPECT_EQ(Events::count("sound.play no-such-clip"), 0u);
}

} // namespace
} // namespace nm
