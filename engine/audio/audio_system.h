#pragma once
// The sound of the running program: opens the device the platform gives (none when headless),
// synthesises the clip library once, and serves the audio sources. Every play is recorded as the
// platform event "sound.play CLIP", so that QA scripts can tell which sounds a scene made.

#include "engine/audio/audio_device.h"
#include "engine/core/engine_context.h"
#include "engine/core/subsystem.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace nm {

class Object;

class AudioSystem final : public Subsystem {
public:
    // Told of every clip that starts, with the object whose source plays it (null for the
    // interface's own sounds): what captions are made from.
    using PlayListener = std::function<void(std::string_view clip, const Object* from)>;

    explicit AudioSystem(SoundOutput output, AudioDevice::Log log = {});
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem() override;

    // The current context's system, or null (then sources play nothing).
    static AudioSystem* current(CallSite where = CallSite::here());

    // Returns the channel, or -1. An unknown clip name is logged and plays nothing.
    int play(std::string_view clip, float volume, bool loop, bool music,
             const Object* from = nullptr);
    // One listener at a time; an empty one stops the telling.
    void set_play_listener(PlayListener listener) { listener_ = std::move(listener); }
    void stop(int channel);
    bool is_playing(int channel) const;
    // 0 mutes everything (the player's sound setting), 1 is full volume.
    void set_volume(float volume);
    float volume() const;
    // Meant to play, but no sound device was found.
    bool silent() const { return device_.silent(); }

private:
    ContextSlot<AudioSystem> joined_{*this, &EngineContext::audio};
    AudioDevice device_;
    std::map<std::string, ClipId, std::less<>> clips_;
    int music_channel_ = -1;
    PlayListener listener_;
};

} // namespace nm
