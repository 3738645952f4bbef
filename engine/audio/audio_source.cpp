/*
 * Forwards an object's sound requests to the current AudioSystem and keeps the returned channel,
 * through which later stops and queries reach the sound. With no current system, requests do
 * nothing.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"

namespace nm {

NM_REGISTER(AudioSource, [](auto& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("music", &AudioSource::music);
    t.field("pan", &AudioSource::pan);
    t.handler("Play", &AudioSource::play);
});

void AudioSource::start() {
    if (playOnAwake) {
        play();
    }
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::play() {
    AudioSystem* audio = AudioSystem::current();
    if (audio == nullptr || clip.empty()) {
        return;
    }
    // Only one channel is remembered, so the old sound stops before its number is overwritten; a
    // loop would otherwise play on out of reach.
    stop();
    channel_ = audio->play(clip, volume, loop, music, &object(), pan);
}

void AudioSource::stop() {
    if (AudioSystem* audio = AudioSystem::current(); audio != nullptr && channel_ != -1) {
        audio->stop(channel_);
    }
    channel_ = -1;
}

void AudioSource::play_one_shot(const std::string& clip_name, float volume_scale, float pan_shot) {
    if (AudioSystem* audio = AudioSystem::current()) {
        audio->play(clip_name, volume * volume_scale, false, false, &object(), pan_shot);
    }
}

bool AudioSource::is_playing() const {
    const AudioSystem* audio = AudioSystem::current();
    return audio != nullptr && audio->is_playing(channel_);
}

} // namespace nm
