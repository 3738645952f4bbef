#include "engine/audio/audio_device.h"

#include "engine/audio/synth.h"
#include "engine/platform/stderr_capture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nm {
namespace {

constexpr int kChannels = 16;
constexpr int kMusicChannel = 0; // reserved, so one-shots never take it
constexpr int kMusicFadeMs = 400;

// Maps 0 to 1 onto the mixer's whole-number scale, whose top is 128: 0.5 gives 64, and 1.7 is held
// at 128.
int mixer_volume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The near ear keeps the full level and the far one fades: centred stays as loud as unpanned.
Uint8 ear_gain(float toward) {
    return static_cast<Uint8>(std::lround(std::clamp(1.0f + toward, 0.0f, 1.0f) * 255.0f));
}

// Low byte first, as WAV requires on any machine: 0x1234 is written as 34 12.
void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFFu);
    put_u16(out, v >> 16);
}

// Clips are made mono; the mixer converts a WAV image to the device's format (stereo) for us.
std::vector<std::uint8_t> wav_image(const Clip& clip) {
    // Two bytes a sample: 100 samples make 200 bytes of data and a 244-byte image with its 44-byte
    // header.
    const auto data_bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    // Byte by byte: a range insert here is misread by GCC 12 as an overflow when instrumented.
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(t[i]));
        }
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44: 236 for 200 bytes of
    // data.
    put_u32(out, 36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 1); // mono
    put_u32(out, static_cast<std::uint32_t>(clip.sample_rate));
    // Bytes a second: one channel of two-byte samples, so 22050 Hz gives 44100.
    put_u32(out, static_cast<std::uint32_t>(clip.sample_rate) * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    tag("data");
    put_u32(out, data_bytes);
    for (std::int16_t s : clip.samples) {
        // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE.
        put_u16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

} // namespace

struct AudioDevice::Impl {
    // Holds the WAV image until a chunk is made from it. After a failed load the image stays and
    // the chunk is null, so the clip keeps its id but does not play.
    struct Entry {
        std::vector<std::uint8_t> wav;
        Mix_Chunk* chunk = nullptr;
    };

    Log log;
    // Set for SoundOutput::None: open() then succeeds without touching SDL, and open stays false.
    bool headless;
    bool open = false;
    float master = 1.0f;
    std::vector<Entry> clips;

    void say(const std::string& line) const {
        if (log) {
            log(line);
        }
    }

    // The sound library's own complaints (ALSA's lines when there is no card) go to the log,
    // not to the player's terminal.
    bool try_open() {
        StderrCapture noise;
        const bool opened = open_mixer();
        for (const std::string& line : noise.finish()) {
            say("audio: " + line);
        }
        return opened;
    }

    static bool open_mixer() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        // Stereo, so that a sound can be heard from its side.
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void make_chunk(Entry& e) const {
        // The stream reads e.wav in place, so the image may be released only after this call. The
        // final 1 makes the mixer free the stream itself.
        e.chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(e.wav.data(), static_cast<int>(e.wav.size())), 1);
        if (e.chunk == nullptr) {
            say(std::string("audio: cannot load a clip: ") + SDL_GetError());
        } else {
            // The mixer keeps its own converted copy, and the device never reopens.
            std::vector<std::uint8_t>().swap(e.wav);
        }
    }

    // Null for a closed device, an id out of range or a clip that failed to load; callers need
    // only this one check.
    Mix_Chunk* chunk(ClipId id) const {
        if (!open || id < 0 || static_cast<std::size_t>(id) >= clips.size()) {
            return nullptr;
        }
        return clips[static_cast<std::size_t>(id)].chunk;
    }

    void close() {
        if (!open) {
            return;
        }
        // Playing channels still read the chunks, so all are halted first. The chunks must go
        // before Mix_CloseAudio, and clearing open makes a second close() do nothing.
        Mix_HaltChannel(-1);
        for (Entry& e : clips) {
            Mix_FreeChunk(e.chunk);
            e.chunk = nullptr;
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }
};

AudioDevice::AudioDevice(Log log, SoundOutput output)
    : impl_(std::make_unique<Impl>(
          Impl{std::move(log), output == SoundOutput::None, false, 1.0f, {}})) {}

AudioDevice::~AudioDevice() {
    impl_->close();
}

bool AudioDevice::open() {
    Impl& d = *impl_;
    if (d.headless || d.open) {
        return true;
    }
    if (!d.try_open()) {
        d.say(std::string("audio: no device on the default driver (") + SDL_GetError() +
              "), using the dummy driver");
        // The override priority lets the dummy driver win even over one named in the environment.
        // The hint is reset after the attempt so that it does not bind later ones.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = d.try_open();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            d.say(std::string("audio: the dummy driver failed too: ") + SDL_GetError());
            return false;
        }
    }
    d.open = true;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannel + 1);
    Mix_MasterVolume(mixer_volume(d.master));
    // Clips loaded before the device opened get their chunks here; later ones get theirs in
    // load().
    for (Impl::Entry& e : d.clips) {
        d.make_chunk(e);
    }
    d.say("audio: opened with the " + driver() + " driver");
    return true;
}

bool AudioDevice::is_open() const {
    return impl_->open;
}

std::string AudioDevice::driver() const {
    const char* name = impl_->open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

bool AudioDevice::silent() const {
    // A headless device does not count as silent, because no sound was asked for.
    return !impl_->headless && (!impl_->open || driver() == "dummy");
}

ClipId AudioDevice::load(const Clip& clip) {
    Impl& d = *impl_;
    d.clips.push_back({wav_image(clip), nullptr});
    if (d.open) {
        d.make_chunk(d.clips.back());
    }
    // The id is the clip's index. Entries are never removed, so ids stay valid, and loading the
    // same clip twice gives two ids.
    return static_cast<ClipId>(d.clips.size() - 1);
}

int AudioDevice::play(ClipId clip, float volume, bool loop, float pan) {
    Mix_Chunk* chunk = impl_->chunk(clip);
    if (chunk == nullptr) {
        return kNoChannel;
    }
    // Pick the channel ourselves so its volume is set before the first sample mixes.
    for (int ch = kMusicChannel + 1; ch < kChannels; ++ch) {
        if (Mix_Playing(ch) == 0) {
            Mix_Volume(ch, mixer_volume(volume));
            // Set on every play, centred too (full gain on both sides): a reused channel never
            // keeps the side of what it played before.
            Mix_SetPanning(ch, ear_gain(-pan), ear_gain(pan));
            return Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
        }
    }
    return kNoChannel;
}

void AudioDevice::stop(int channel) {
    // Refuses the music channel, which only stop_music() ends, and also kNoChannel if that is
    // negative.
    if (impl_->open && channel > kMusicChannel && channel < kChannels) {
        Mix_HaltChannel(channel);
    }
}

bool AudioDevice::is_playing(int channel) const {
    return impl_->open && channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0;
}

void AudioDevice::play_music(ClipId clip) {
    Mix_Chunk* chunk = impl_->chunk(clip);
    if (chunk == nullptr) {
        return;
    }
    // Cuts the old track at once, even one still fading out, so that the new one fades in on a
    // free channel at full channel volume.
    Mix_HaltChannel(kMusicChannel);
    Mix_Volume(kMusicChannel, MIX_MAX_VOLUME);
    Mix_FadeInChannel(kMusicChannel, chunk, -1, kMusicFadeMs);
}

void AudioDevice::stop_music() {
    if (impl_->open) {
        Mix_FadeOutChannel(kMusicChannel, kMusicFadeMs);
    }
}

void AudioDevice::set_master_volume(float volume) {
    // Kept even while closed, because open() applies the stored value.
    impl_->master = std::clamp(volume, 0.0f, 1.0f);
    if (impl_->open) {
        Mix_MasterVolume(mixer_volume(impl_->master));
    }
}

float AudioDevice::master_volume() const {
    return impl_->master;
}

} // namespace nm
