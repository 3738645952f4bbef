#pragma once
// The run's clock on the maze's moving wall: 400 frames make an in-game hour, saved as "d" and
// shown as the hour number; the wall closes the way in for the night half of every 24 hours.

#include "engine/core/component.h"
#include "engine/render/environment.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class walls : public nm::Behaviour {
public:
    // Elapsed in-game hours of the run; always a whole number.
    static inline float day = 0.0f;

    static constexpr int kTicksPerHour = 400;
    static constexpr int kTicksPerHalfDay = 4800;
    static constexpr int kHoursPerDay = 24;
    static constexpr float kDayX = 140.0f;
    static constexpr float kNightX = 126.0f;
    // The hour count is saved and shown as a 16-bit value; the clock stops at its largest.
    static constexpr int kMaxHours = 32767;

    // The last room was reached: the hour count starts over, and the clock stands still for the
    // rest of this maze visit so that no hour is counted into the next run.
    static void finish_run();
    static bool run_finished() { return finished; }
    // A home visit keeps the ticks of the hour under way for the maze's next start, so that
    // homes do not hold the clock back.
    static void keep_hour_ticks() { kept_ticks = tm % kTicksPerHour; }
    // The stored hour count "d", read within 0..kMaxHours whatever the store holds.
    static int stored_hours();

    std::vector<nm::SkyName> skyDay;
    std::vector<nm::SkyName> skyNight;

private:
    void awake() override;
    void update() override;

    static inline bool finished = false;
    // The clock's ticks since the run's first hour, shared like the hour count: the maze has one
    // clock, and a home's entrance keeps part of it for the next start.
    static inline int tm = 0;
    static inline int kept_ticks = 0;

    int door = -1;
    nm::Text* txt = nullptr;
};
