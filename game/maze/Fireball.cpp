/*
 * Runs a fireball through a cycle of states: Hanging, Falling, Rolling and, after a strike,
 * Thrown. Timed calls carry it to the next drop, fixed_update notices the landing and steers the
 * roll, and a collision with the target cuts the round short. A round should end in a single rise,
 * since rise schedules the next drop; fixed_update leaves a Thrown ball alone, so its roll timer
 * can't call a second one.
 */
#include "game/maze/Fireball.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

NM_REGISTER(Fireball, [](auto& t) {
    t.field("target", &Fireball::target)
        .field("firstDrop", &Fireball::firstDrop)
        .field("every", &Fireball::every)
        .field("ahead", &Fireball::ahead)
        .field("side", &Fireball::side)
        .field("height", &Fireball::height)
        .field("reach", &Fireball::reach)
        .field("rollSpeed", &Fireball::rollSpeed)
        .field("rollSeconds", &Fireball::rollSeconds)
        .handler("drop", &Fireball::drop)
        .handler("rise", &Fireball::rise);
});

namespace {

// A falling ball slower than this, downwards, has landed.
constexpr float kLanded = 0.2f;
// Seconds a fireball that struck lies where the bar threw it.
constexpr float kLieStill = 1.0f;

} // namespace

void Fireball::awake() {
    hang();
    cancel_invoke(&Fireball::drop);
    invoke(&Fireball::drop, firstDrop);
}

// The limits are world coordinates, so the room's middle has to lie at the world origin. With the
// defaults, a target at z = 4 facing along +z gives 4 + 4.5 = 8.5, cut to 6.5.
nm::Vec3 Fireball::drop_point() const {
    if (target == nullptr) {
        return transform().position();
    }
    const nm::Transform& t = target->transform();
    nm::Vec3 p = t.position() + t.forward() * ahead + t.right() * side;
    // A player facing a wall close by still sees it drop inside the room.
    p.x = std::clamp(p.x, -reach, reach);
    p.z = std::clamp(p.z, -reach, reach);
    p.y = height;
    return p;
}

// Hanging, it waits under the ceiling above where it will drop next, held still.
void Fireball::hang() {
    state_ = State::Hanging;
    if (auto* body = object().get_component<nm::Rigidbody>()) {
        body->set_kinematic(true);
    }
    transform().set_position(drop_point());
}

void Fireball::drop() {
    // The target may have moved since the ball was hung, so the spot is worked out again at the
    // moment of release.
    transform().set_position(drop_point());
    if (auto* body = object().get_component<nm::Rigidbody>()) {
        body->set_kinematic(false);
        body->set_velocity(nm::Vec3(0.0f));
    }
    state_ = State::Falling;
    rolled_ = 0.0f;
}

void Fireball::rise() {
    hang();
    invoke(&Fireball::drop, every);
}

void Fireball::fixed_update() {
    auto* body = object().get_component<nm::Rigidbody>();
    if (body == nullptr || target == nullptr || state_ == State::Hanging ||
        state_ == State::Thrown) {
        return;
    }
    nm::Vec3 v = body->velocity();
    if (state_ == State::Falling) {
        // At release the ball has no speed yet and would pass for landed, so it must first be half
        // a metre below height: at 4.9 or lower with the default 5.4.
        if (transform().position().y > height - 0.5f || v.y < -kLanded) {
            return;
        }
        // Landed: it rolls at where the target stands now, and keeps that line.
        nm::Vec3 to = target->transform().position() - transform().position();
        to.y = 0.0f;
        const float length = std::hypot(to.x, to.z);
        // A ball that lands on the target's very spot has no direction to take; the zero heading
        // avoids dividing by zero and gives it no sideways speed until rollSeconds runs out.
        heading_ = length > 1e-3f ? to / length : nm::Vec3(0.0f);
        state_ = State::Rolling;
    }
    v.x = heading_.x * rollSpeed;
    v.z = heading_.z * rollSpeed;
    body->set_velocity(v);
    rolled_ += nm::Time::fixed_delta_time();
    if (rolled_ >= rollSeconds) {
        rise();
    }
}

void Fireball::on_collision_enter(nm::Collision& collision) {
    if (target == nullptr || collision.object != target.get() || state_ == State::Hanging ||
        state_ == State::Thrown) {
        return;
    }
    nm::Events::record("fireball.strike");
    state_ = State::Thrown;
    if (auto* body = object().get_component<nm::Rigidbody>()) {
        body->set_velocity(nm::Vec3(0.0f));
    }
    invoke(&Fireball::rise, kLieStill);
}
