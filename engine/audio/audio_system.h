#pragma once
// The sound of the running program: opens the device the platform gives (none when headless),
// synthesises the clip library once, and serves the audio sources. The music is made on a
// thread of its own while the game starts; asked for before it is ready, it starts once it is
// (at the end of a frame), and it counts as playing meanwhile. Every play is recorded as the
// platform event "sound.play CLIP", so that QA scripts can tell which sounds a scene made.

#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/core/engine_context.h"
#include "engine/core/subsystem.h"

#include <functional>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

    // Returns the channel, or -1. An unknown clip name is logged and plays nothing. `pan` is
    // as the device takes it; the music is never panned.
    int play(std::string_view clip, float volume, bool loop, bool music,
             const Object* from = nullptr, float pan = 0.0f);
    // One listener at a time; an empty one stops the telling.
    void set_play_listener(PlayListener listener) { listener_ = std::move(listener); }
    void stop(int channel);
    bool is_playing(int channel) const;
    // 0 mutes everything (the player's sound setting), 1 is full volume.
    void set_volume(float volume);
    float volume() const;
    // Meant to play, but no sound device was found.
    bool silent() const { return device_.silent(); }

    // Takes the music in once it is made, and starts what was asked for meanwhile.
    void end_frame(double unscaled_time) override;
    // Waits for the music to be made and takes it in.
    void finish_loading();

private:
    void take_music();

    ContextSlot<AudioSystem> joined_{*this, &EngineContext::audio};
    AudioDevice device_;
    std::map<std::string, ClipId, std::less<>> clips_;
    std::future<std::vector<Clip>> music_; // valid until taken in
    std::string wanted_music_;             // asked for before it was made
    int music_channel_ = -1;
    PlayListener listener_;
};

} // namespace nm
