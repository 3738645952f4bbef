/*
 * Keeps the player's health from the maze's start to death, draining it in fixed_update() and
 * sharing it as static state. awake() resumes or resets it from the prefs, and store() writes it
 * back until a death or a finished run blocks that. Below the death limit, fixed_update() resets
 * the stored run and starts the delayed change to the main menu, while update() keeps the listed
 * objects hidden.
 */
#include "game/maze/health.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/economy/ad_calls.h"
#include "game/maze/Feedback.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"

NM_REGISTER(health, [](auto& t) {
    t.field("slider1", &health::slider1)
        .field("txt", &health::txt)
        .field("alert", &health::alert)
        .field("hideOnDeath", &health::hideOnDeath)
        .field("gameId", &health::gameId)
        .handler("save", &health::save)
        .handler("die", &health::die);
});

void health::store() {
    if (dying || finished) {
        return;
    }
    nm::Prefs::set_int(keys::Value1, kSaved);
    nm::Prefs::set_float(keys::Health, health1);
}

void health::finish_run() {
    finished = true;
    nm::Prefs::set_int(keys::Value1, kNewRun);
}

void health::damage(float amount) {
    health1 -= amount;
}

void health::damage(float amount, nm::Vec3 from) {
    Feedback::hurt(from);
    damage(amount);
}

void health::heal(float amount) {
    health1 += amount;
}

void health::awake() {
    ad_calls::initialise_video_ads(gameId);
    dying = false;
    finished = false;
    // Only the saved mark resumes the stored health; a new run or a death starts at 100.
    health1 =
        nm::Prefs::get_int(keys::Value1) == kSaved ? nm::Prefs::get_float(keys::Health) : kFull;
    if (alert != nullptr) {
        alert->object().set_active(false);
    }
}

void health::fixed_update() {
    if (slider1 != nullptr) {
        slider1->value = health1;
    }
    // The time scale multiplies the drain, so a scale of 0 stops it. At scale 1 a thousand steps
    // cost 1 health.
    health1 += nm::Time::time_scale() * -kDrainPerStep;
    // A scene already being left (the last room reached, the pause panel's exits) is not died in.
    if (health1 < kDeath && (dying || !SceneChange::under_way())) {
        if (!dying) {
            Feedback::death();
        }
        dying = true;
        if (alert != nullptr) {
            // Emptied rather than hidden, because the low-health check below activates the alert
            // again in this same step.
            alert->text.clear();
        }
        // Death costs the armour: ontrig::awake() then falls back to the unarmoured damage.
        nm::Prefs::set_int(keys::armor20, 0);
        nm::Prefs::set_int(keys::armor40, 0);
        nm::Prefs::set_int(keys::armor60, 0);
        nm::Prefs::set_int(keys::Value1, kDied);
        // The death notice is the change's cover; the steps after the first find it under way.
        SceneChange::leave(*this, txt != nullptr ? &txt->object() : nullptr, &health::die,
                           kDeathDelay);
    }
    if (nm::Input::get_key(nm::Key::I)) {
        store();
    }
    if (health1 < kLow && alert != nullptr) {
        alert->object().set_active(true);
    }
}

// Every frame of the death: a notice or a button shown since by its own script goes again.
void health::update() {
    if (!dying) {
        return;
    }
    for (nm::Object* o : hideOnDeath) {
        if (o != nullptr) {
            o->set_active(false);
        }
    }
}

void health::save() {
    store();
}

void health::die() {
    nm::SceneManager::load_scene(scenes::MainMenu);
}
