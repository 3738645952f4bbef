#pragma once
// A sound emitter on an object: plays its clip (by name from the synthesised library) on
// request, or once on start, or looping, panned to a side or centred; "play one shot" plays any
// clip without stopping it.

#include "engine/core/component.h"

#include <string>

namespace nm {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    // Music plays on its own channel with a fade, and only one music clip at a time.
    bool music = false;
    // -1 left only, 0 centred, 1 right only.
    float pan = 0.0f;

    void play();
    void stop();
    // `pan` as the field's, for this shot alone.
    void play_one_shot(const std::string& clip_name, float volume_scale = 1.0f,
                       float pan_shot = 0.0f);
    bool is_playing() const;

private:
    void start() override;
    void on_disable() override;

    int channel_ = -1;
};

} // namespace nm
