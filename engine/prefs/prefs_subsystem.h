#pragma once
// Ties the store to the frame loop: write-behind every frame, and a flush at every scene load,
// when the app pauses or goes to the background, and on quit.

#include "engine/core/subsystem.h"
#include "engine/prefs/pref_store.h"

namespace nm {

class PrefsSubsystem final : public Subsystem {
public:
    explicit PrefsSubsystem(PrefStore& store) : store_(store) {}
    void end_frame(double unscaled_time) override { store_.tick(unscaled_time); }
    void scene_unloaded() override { store_.flush(); }
    void application_pause(bool paused) override {
        if (paused) {
            store_.flush();
        }
    }
    void application_quit() override { store_.flush_and_wait(); }

private:
    PrefStore& store_;
};

} // namespace nm
