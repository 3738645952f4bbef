/*
 * Counts ticks in update and derives the hour, the wall's place and the shown number from them.
 * The tick count is static and rebuilt in awake from the stored hour, so a scene load resumes the
 * run.
 */
#include "game/maze/walls.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/names.h"

#include <algorithm>
#include <cmath>

NM_REGISTER(walls, [](auto& t) {
    t.field("skyDay", &walls::skyDay);
    t.field("skyNight", &walls::skyNight);
});

void walls::finish_run() {
    day = 0.0f;
    finished = true;
}

int walls::stored_hours() {
    return std::clamp(nm::Prefs::get_int(keys::d), 0, kMaxHours);
}

void walls::awake() {
    finished = false;
    if (nm::Object* o = nm::find(names::PlayerDay)) {
        txt = o->get_component<nm::Text>();
    }
    const int d = stored_hours();
    day = static_cast<float>(d);
    // Hours 0 to 11 are day and 12 to 23 night: a stored 37 gives 13, so the night sky and the
    // night wall.
    const int h = d % kHoursPerDay;
    const auto& skies = h > 11 ? skyNight : skyDay;
    if (!skies.empty()) {
        object().scene().set_sky(skies.front().name);
    }
    door = h > 11 ? 1 : -1;
    // The kept ticks are added once and then cleared, or a later start would count them again.
    tm = d * kTicksPerHour + kept_ticks;
    kept_ticks = 0;
}

void walls::update() {
    nm::Log::write(std::to_string(tm));
    // The clock stops at the largest hour count a 16-bit value can hold.
    const int tick = !finished && day < static_cast<float>(kMaxHours)
                         ? static_cast<int>(std::lround(nm::Time::time_scale()))
                         : 0;
    tm += tick;
    // Without this check, a clock standing on a multiple of 400 would add an hour every frame, and
    // one on a multiple of 4800 would flip the door every frame.
    const bool advanced = tick != 0;
    if (advanced && tm % kTicksPerHour == 0) {
        day += 1.0f;
        nm::Prefs::set_int(keys::d, static_cast<int>(day));
    }
    nm::Transform& t = transform();
    // 4800 ticks are twelve hours. The frame that flips the door leaves the wall where it is; the
    // next one moves it.
    if (advanced && tm % kTicksPerHalfDay == 0) {
        door = -door;
    } else {
        nm::Vec3 p = t.position();
        p.x = door == -1 ? kDayX : kNightX;
        t.set_position(p);
    }
    if (nm::Input::get_key(nm::Key::I)) {
        nm::Prefs::set_int(keys::d, static_cast<int>(day));
    }
    if (txt != nullptr) {
        txt->text = std::to_string(static_cast<int>(day));
    }
}
