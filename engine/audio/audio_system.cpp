/*
 * Maps clip names to device clips and routes play, stop and query calls either to a numbered
 * device channel or to the single music track. Effects load in the constructor, while music
 * arrives through a future that end_frame() polls. Until then a music request is only remembered
 * by name, and take_music() starts it.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/synth.h"
#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace nm {

namespace {
// The device plays music on a channel of its own; sources see it as this one.
constexpr int kMusicChannel = -2;
#ifdef __EMSCRIPTEN__
// The browser build has one thread: there the music is made at the end of the first frame.
constexpr std::launch kMusicLaunch = std::launch::deferred;
#else
constexpr std::launch kMusicLaunch = std::launch::async;
#endif

} // namespace

AudioSystem::AudioSystem(SoundOutput output, AudioDevice::Log log)
    : device_(std::move(log), output) {
    device_.open();
    if (output == SoundOutput::None) {
        // Nothing is heard: the names are enough to record what would play.
        for (const std::string& name : clip_names()) {
            clips_.emplace(name, kNoClip);
        }
    } else {
        for (const Clip& clip : synthesise_clips(ClipKind::Effect)) {
            clips_.emplace(clip.name, device_.load(clip));
        }
        // The task captures nothing and only returns clips; loading them into the device and the
        // map is left to take_music().
        music_ = std::async(kMusicLaunch, [] { return synthesise_clips(ClipKind::Music); });
    }
}

// Destroying a future from an async launch waits for its task, so quitting early can block until
// the music is made; a deferred task is simply dropped.
AudioSystem::~AudioSystem() = default;

void AudioSystem::end_frame(double /*unscaled_time*/) {
    // Ready, or deferred: then it is made now.
    if (music_.valid() && music_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) {
        take_music();
    }
}

void AudioSystem::finish_loading() {
    if (music_.valid()) {
        take_music();
    }
}

void AudioSystem::take_music() {
    // get() waits if needed and leaves the future invalid, so the music is taken in only once.
    for (const Clip& clip : music_.get()) {
        clips_.emplace(clip.name, device_.load(clip));
    }
    if (!wanted_music_.empty()) {
        const std::string wanted = std::exchange(wanted_music_, {});
        device_.play_music(clips_.at(wanted));
    }
}

AudioSystem* AudioSystem::current(CallSite where) {
    return EngineContext::require(where).audio;
}

int AudioSystem::play(std::string_view clip, float volume, bool loop, bool music,
                      const Object* from, float pan) {
    auto it = clips_.find(clip);
    // Pending means a listed name that is not loaded while the future is still valid. With
    // SoundOutput::None there is no future, so nothing is ever pending.
    const bool pending = it == clips_.end() && music_.valid() &&
                         std::ranges::find(clip_names(), clip) != clip_names().end();
    if (pending && music) {
        Events::record("sound.play " + std::string(clip));
        wanted_music_ = clip;
        music_channel_ = kMusicChannel;
        return kMusicChannel;
    }
    if (pending) {
        // Played as an ordinary sound, the clip needs a real channel now, so this blocks until the
        // music is loaded and then looks the name up again.
        finish_loading();
        it = clips_.find(clip);
    }
    if (it == clips_.end()) {
        Log::write("audio: no clip named \"" + std::string(clip) + "\"");
        return kNoChannel;
    }
    Events::record("sound.play " + std::string(clip));
    if (listener_) {
        listener_(clip, from);
    }
    if (music) {
        device_.play_music(it->second);
        music_channel_ = kMusicChannel;
        return kMusicChannel;
    }
    return device_.play(it->second, volume, loop, pan);
}

void AudioSystem::stop(int channel) {
    if (channel == kMusicChannel) {
        device_.stop_music();
        // Forgetting the wanted name keeps take_music() from starting music that was stopped
        // before it was ready.
        wanted_music_.clear();
        music_channel_ = kNoChannel;
    } else if (channel != kNoChannel) {
        device_.stop(channel);
    }
}

bool AudioSystem::is_playing(int channel) const {
    if (channel == kMusicChannel) {
        // The device is not asked, so music still being made already counts as playing.
        return music_channel_ == kMusicChannel;
    }
    return channel != kNoChannel && device_.is_playing(channel);
}

void AudioSystem::set_volume(float volume) {
    device_.set_master_volume(volume);
}

float AudioSystem::volume() const {
    return device_.master_volume();
}

} // namespace nm
