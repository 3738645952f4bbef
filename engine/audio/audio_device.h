#pragma once

#include "engine/platform/sound_output.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace nm {

struct Clip;

using ClipId = int;
inline constexpr ClipId kNoClip = -1;
inline constexpr int kNoChannel = -1;

// The sound output: loads clips into the mixer and plays them on channels, with one
// looping music track on a channel of its own. SDL_mixer is process-wide, so open at most
// one device at a time. A headless device opens nothing and plays nothing.
class AudioDevice {
public:
    using Log = std::function<void(std::string_view)>;

    explicit AudioDevice(Log log = {}, SoundOutput output = SoundOutput::Device);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default driver, or the silent `dummy` driver when that fails (machines
    // without a sound card). Returns false only when neither opens; a headless device
    // returns true without opening anything.
    bool open();
    bool is_open() const;
    // The SDL driver in use ("alsa", "dummy", ...); empty while closed.
    std::string driver() const;
    // A device that was meant to play has nothing to play through (no card: the dummy driver,
    // or nothing opened). A headless device never means to play.
    bool silent() const;

    // Copies the clip into the mixer. Clips load even while closed or headless (they then
    // play nothing), so callers need not care which device they have.
    ClipId load(const Clip& clip);
    // Returns the channel, or kNoChannel when nothing plays (closed, headless, all busy).
    // `pan` runs from -1 (left only) through 0 (centred, as loud in both ears) to 1 (right
    // only); a channel forgets the pan of what it played before.
    int play(ClipId clip, float volume = 1.0f, bool loop = false, float pan = 0.0f);
    void stop(int channel);
    bool is_playing(int channel) const;

    // Loops the clip as music, fading in; replaces any music already playing.
    void play_music(ClipId clip);
    void stop_music();

    // 0 mutes everything, 1 is full volume.
    void set_master_volume(float volume);
    float master_volume() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nm
