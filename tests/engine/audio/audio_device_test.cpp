/*
 * Runs AudioDevice, and AudioSystem once, against SDL's dummy and disk drivers, so no sound
 * hardware is needed. The driver is picked through environment variables, which the whole process
 * shares, so each test sets SDL_AUDIODRIVER before it opens anything. The plain tests judge by
 * return values and log lines. The DiskAudio tests mostly play in an inner scope, let its end
 * destroy the device, and then examine the raw bytes left in the file.
 */
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "tests/support/scoped_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace nm {
namespace {

using namespace std::chrono_literals;

// The clips are synthesised on the first call and kept for the rest of the process, so the
// returned reference stays valid. The name has to be one that synthesise_clips makes, because the
// search result is dereferenced as it is.
const Clip& clip(const std::string& name) {
    static const std::vector<Clip> all = synthesise_clips();
    return *std::find_if(all.begin(), all.end(), [&](const Clip& c) { return c.name == name; });
}

// Keeps every log line so tests can see which driver the device settled on.
struct LogLines {
    std::vector<std::string> lines;
    // The returned function holds a pointer to this object, so the LogLines has to outlive the
    // device. The tests declare it first, which destroys it last.
    AudioDevice::Log sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    bool mentions(std::string_view word) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(word) != l.npos; });
    }
};

TEST(AudioDevice, OpensTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogLines log;
    AudioDevice device(log.sink());
    ASSERT_TRUE(device.open());
    EXPECT_TRUE(device.is_open());
    EXPECT_EQ(device.driver(), "dummy");

    const ClipId shot = device.load(clip("shot"));
    // Looped, so that the sound cannot run out by itself before is_playing is asked.
    const int channel = device.play(shot, 0.5f, true);
    ASSERT_NE(channel, kNoChannel);
    EXPECT_TRUE(device.is_playing(channel));
    device.stop(channel);
    EXPECT_FALSE(device.is_playing(channel));
}

TEST(AudioDevice, FallsBackToDummyWhenTheDefaultDriverFails) {
    // SDL has no driver of this name, so the first attempt to open fails and the device has to
    // fall back.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        LogLines log;
        AudioDevice device(log.sink());
        ASSERT_TRUE(device.open());
        EXPECT_EQ(device.driver(), "dummy");
        EXPECT_TRUE(log.mentions("dummy"));
    }
    // The fallback is not left behind for whoever opens audio next.
    const auto file = std::filesystem::temp_directory_path() /
                      ("nm_audio_" + std::to_string(getpid()) + "_after_fallback.raw");
    // This replaces the variable itself, so what the check below can catch is a fallback choice
    // kept elsewhere that wins over the environment: driver() would then still say "dummy".
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioDevice device;
        ASSERT_TRUE(device.open());
        EXPECT_EQ(device.driver(), "disk");
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(file);
}

TEST(AudioDevice, ClipsLoadedBeforeOpeningPlayAfterIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    const ClipId click = device.load(clip("click"));
    // A closed device refuses to play, yet the id it gave out remains good: the same id plays once
    // the device is open.
    EXPECT_EQ(device.play(click), kNoChannel);
    ASSERT_TRUE(device.open());
    const int channel = device.play(click, 1.0f, true);
    EXPECT_NE(channel, kNoChannel);
    EXPECT_TRUE(device.is_playing(channel));
}

TEST(AudioDevice, HeadlessOpensNothingAndPlaysNothing) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogLines log;
    AudioDevice device(log.sink(), SoundOutput::None);
    // With SoundOutput::None, open() reports success while is_open() stays false, so a true result
    // alone does not mean there is a device. The impossible driver name makes an attempted
    // fallback show up in the log, which has to end up empty.
    EXPECT_TRUE(device.open());
    EXPECT_FALSE(device.is_open());
    EXPECT_EQ(device.driver(), "");
    const ClipId shot = device.load(clip("shot"));
    EXPECT_EQ(device.play(shot), kNoChannel);
    device.play_music(shot);
    device.stop_music();
    EXPECT_TRUE(log.lines.empty());
}

TEST(AudioDevice, RejectsUnknownClipsAndChannels) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    ASSERT_TRUE(device.open());
    // Nothing has been loaded, so 0 and 7 are unknown ids as well.
    for (ClipId bad : {kNoClip, 0, 7}) {
        EXPECT_EQ(device.play(bad), kNoChannel) << bad;
    }
    for (int bad : {kNoChannel, 0, 1, 1000}) {
        device.stop(bad);
        EXPECT_FALSE(device.is_playing(bad)) << bad;
    }
    // The comma expression sets the volume and then reads it back: 2.0 is clamped to 1.0, and -1.0
    // to 0.0.
    EXPECT_FLOAT_EQ((device.set_master_volume(2.0f), device.master_volume()), 1.0f);
    EXPECT_FLOAT_EQ((device.set_master_volume(-1.0f), device.master_volume()), 0.0f);
}

// The disk driver writes the mix to a file in real time, so a test can listen to it.
class DiskAudio : public ::testing::Test {
protected:
    // The process id and test name keep recordings apart when several test programs run at once.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("nm_audio_" + std::to_string(getpid()) + "_" + info->name() + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(path_);
    }

    // What the mix wrote; read once the device has closed and flushed the file.
    std::vector<char> recording() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // An empty recording also counts as silent, which is why NothingPlayingWritesSilence checks
    // for bytes first.
    static bool silent(const std::vector<char>& bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; });
    }

    // Waits for the channel to finish; the limit only guards against a hang.
    static bool finishes(const AudioDevice& device, int channel) {
        // At most 500 waits of 10 ms, about 5 seconds. The channel is asked again afterwards, so
        // running out of time returns false.
        for (int i = 0; i < 500 && device.is_playing(channel); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return !device.is_playing(channel);
    }

    std::filesystem::path path_;
};

TEST_F(DiskAudio, PlayingAShotWritesSound) {
    {
        AudioDevice device;
        ASSERT_TRUE(device.open());
        ASSERT_EQ(device.driver(), "disk");
        ASSERT_NE(device.play(device.load(clip("shot"))), kNoChannel);
        std::this_thread::sleep_for(300ms);
    }
    const std::vector<char> bytes = recording();
    // At 4 bytes for a stereo 16-bit frame, 1000 bytes is only 250 frames, far less than the sleep
    // allows for.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_FALSE(silent(bytes));
}

TEST_F(DiskAudio, NothingPlayingWritesSilence) {
    {
        AudioDevice device;
        ASSERT_TRUE(device.open());
        device.load(clip("shot"));
        std::this_thread::sleep_for(200ms);
    }
    const std::vector<char> bytes = recording();
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(silent(bytes));
}

TEST_F(DiskAudio, MasterVolumeZeroMutes) {
    {
        AudioDevice device;
        // Set before opening, so the volume also has to survive open(), and then apply to effects
        // and music alike.
        device.set_master_volume(0.0f);
        ASSERT_TRUE(device.open());
        ASSERT_NE(device.play(device.load(clip("shot"))), kNoChannel);
        device.play_music(device.load(clip("menu_music")));
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(silent(recording()));
}

TEST_F(DiskAudio, MusicPlays) {
    {
        AudioDevice device;
        ASSERT_TRUE(device.open());
        device.play_music(device.load(clip("menu_music")));
        std::this_thread::sleep_for(600ms);
    }
    EXPECT_FALSE(silent(recording()));
}

// The music is made while the game starts: asked for before it is ready, it plays once it is,
// unless it was stopped meanwhile.
TEST_F(DiskAudio, MusicAskedForBeforeItIsMadeStartsWhenItIs) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped before it was made" : "left playing");
        {
            test::ScopedContext context;
            AudioSystem audio(SoundOutput::Device);
            // The channel counts as playing although its clip may not be made yet, and it can be
            // stopped in that state.
            const int channel = audio.play("menu_music", 1.0f, true, true);
            EXPECT_TRUE(audio.is_playing(channel));
            if (stopped) {
                audio.stop(channel);
            }
            audio.finish_loading();
            EXPECT_EQ(audio.is_playing(channel), !stopped);
            std::this_thread::sleep_for(600ms);
        }
        EXPECT_EQ(silent(recording()), stopped);
        // Both rounds use one path, so the first recording is removed before the second round.
        std::filesystem::remove(path_);
    }
}

// The device is stereo: a panned sound is louder in the ear it is panned to, and a centred one
// is as loud in both.
TEST_F(DiskAudio, PannedSoundsAreLouderOnTheirSide) {
    struct Case {
        const char* name;
        float pan;
        bool left_louder;
        bool right_louder;
    };
    for (const Case& c : {Case{"left", -0.7f, true, false}, Case{"right", 0.7f, false, true},
                          Case{"centred", 0.0f, false, false}}) {
        SCOPED_TRACE(c.name);
        {
            AudioDevice device;
            ASSERT_TRUE(device.open());
            ASSERT_NE(device.play(device.load(clip("spider_steps")), 1.0f, false, c.pan),
                      kNoChannel);
            std::this_thread::sleep_for(400ms);
        }
        // Interleaved 16-bit frames, left first.
        const std::vector<char> bytes = recording();
        double ear[2] = {0.0, 0.0};
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, &bytes[i], sizeof sample);
            // i / 2 is the sample number and its parity the ear: bytes 0 and 4 start left samples,
            // byte 2 a right one.
            ear[(i / 2) % 2] += std::abs(static_cast<double>(sample));
        }
        // Without this, a silent file would pass the centred case, as 0 > 0 is false on both
        // sides.
        ASSERT_GT(ear[0] + ear[1], 0.0);
        // Louder means more than double: 300 against 100 counts as left, while 110 against 100
        // counts as neither.
        EXPECT_EQ(ear[0] > 2.0 * ear[1], c.left_louder) << ear[0] << " / " << ear[1];
        EXPECT_EQ(ear[1] > 2.0 * ear[0], c.right_louder) << ear[0] << " / " << ear[1];
        std::filesystem::remove(path_);
    }
}

TEST_F(DiskAudio, OneShotsEndAndLoopsKeepGoing) {
    AudioDevice device;
    ASSERT_TRUE(device.open());
    const int once = device.play(device.load(clip("click")));
    const int looped = device.play(device.load(clip("click")), 1.0f, true);
    ASSERT_NE(once, kNoChannel);
    ASSERT_NE(looped, kNoChannel);
    EXPECT_NE(once, looped);
    EXPECT_TRUE(finishes(device, once));
    // Both channels play the same clip and started together, so one still playing after the other
    // has ended must have repeated.
    EXPECT_TRUE(device.is_playing(looped));
    device.stop(looped);
    EXPECT_FALSE(device.is_playing(looped));
}

} // namespace
} // namespace nm
