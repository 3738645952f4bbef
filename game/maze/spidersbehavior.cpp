/*
 * Each frame a spider reads day or night from the wall's position, chases if it may, sets its
 * height, and then passes one "close" result to both the warning and the step sounds. The warning
 * state is static, so all spiders share one message line and must agree on when to clear it.
 */
#include "game/maze/spidersbehavior.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"
#include "game/state/names.h"

#include <cmath>
#include <sstream>

NM_REGISTER(spidersbehavior, [](auto& t) {
    t.field("wall", &spidersbehavior::wall)
        .field("player", &spidersbehavior::player)
        .field("mess", &spidersbehavior::mess);
});

void spidersbehavior::awake() {
    if (nm::Object* line = nm::find(names::message)) {
        message = line->get_component<nm::Text>();
    }
    // No warning for a language not recognised.
    if (const LanguageTexts* lang = language_texts(nm::Prefs::get_string(keys::Language))) {
        mess = lang->text("maze.spiders");
    }
}

void spidersbehavior::update() {
    if (wall == nullptr || player == nullptr) {
        return;
    }
    nm::Transform& t = transform();
    // The exact comparison works because walls assigns its x outright, 140 by day and 126 by
    // night, with no positions between.
    const bool day = wall->transform().position().x == kDayWallX;
    const nm::Vec3 target = player->transform().position();
    const bool chasing = !day && chases_at(target.z);
    if (chasing) {
        const nm::Vec3 to_player = target - t.position();
        const nm::Vec3 facing = nm::rotate_towards(t.forward(), to_player, kTurn, 0.0f);
        // The step is scaled by the time scale, not by the frame's duration, so a time scale of 0
        // holds the spider still.
        t.set_position(nm::move_towards(t.position(), target, kStep * nm::Time::time_scale()));
        t.set_rotation(nm::look_rotation(facing, nm::kUp));
    }
    nm::Vec3 p = t.position();
    // Set after the chase step, which moves towards the player in all three axes; this puts the
    // spider back on its fixed height.
    p.y = day ? kDayY : kNightY;
    t.set_position(p);
    std::ostringstream line;
    line << "x: " << std::abs(target.x - p.x) << "| y: " << std::abs(target.z - p.z);
    nm::Log::write(line.str());
    const nm::Vec3 gap = target - p;
    const bool close = chasing && std::hypot(gap.x, gap.z) <= kWarnDistance;
    warn(close);
    sound_steps(close);
}

float spidersbehavior::steps_pan(Side side) {
    if (side == Side::Left) {
        return -kStepsPan;
    }
    return side == Side::Right ? kStepsPan : 0.0f;
}

void spidersbehavior::sound_steps(bool close) {
    if (!close) {
        steps_in_ = 0.0f; // heard at once when it comes close again
        return;
    }
    // Counts down from 1.2 seconds; since leaving range resets it to 0, the first close frame
    // plays at once.
    steps_in_ -= nm::Time::delta_time();
    if (steps_in_ <= 0.0f) {
        steps_in_ = kStepsEvery;
        if (auto* source = object().get_component<nm::AudioSource>()) {
            // The side its caption names.
            const Side side = side_of(player->transform(), transform().position());
            source->play_one_shot("spider_steps", 1.0f, steps_pan(side));
        }
    }
}

void spidersbehavior::warn(bool close) {
    if (message == nullptr) {
        return;
    }
    // Spiders update one after another, so a distant one must not clear what a close one wrote. If
    // the last warning came in frame 10, the line stays through frame 11 and is cleared in frame
    // 12, once a whole frame has passed without one.
    const std::uint64_t frame = nm::Time::frame_count();
    if (close) {
        warned_frame_ = frame;
        // The text is compared too, so the warning returns if something else has overwritten the
        // line.
        if (!warning_ || message->text != mess) {
            message->text = mess;
            warning_ = true;
        }
    } else if (warning_ && warned_frame_ + 1 < frame) {
        message->text.clear();
        warning_ = false;
    }
}

void spidersbehavior::on_disable() {
    // A shot spider stops warning at once; the others say so again next frame if they are close.
    if (warning_ && message != nullptr) {
        message->text.clear();
    }
    warning_ = false;
}
