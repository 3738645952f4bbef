/*
 * Flies the bolt forward every frame and handles what its trail or body touches. awake() finds the
 * trail child and schedules destr(), and update() moves the bolt and lets stretch_trail() size the
 * trail from the distance flown. A spider hit through the trigger is turned over, silenced as an
 * enemy and retagged, while a barrel is hidden on either a trigger or a solid contact.
 */
#include "game/maze/kill.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/creature_components.h"
#include "game/maze/Feedback.h"
#include "game/maze/spidersbehavior.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/stored_count.h"

#include <algorithm>

NM_REGISTER(kill, [](auto& t) {
    t.field("speed", &kill::speed)
        .field("dust", &kill::dust)
        .field("trailLength", &kill::trailLength)
        .handler("destr", &kill::destr)
        .handler("dustOff", &kill::dustOff);
});

void kill::awake() {
    // The first child with a collider becomes the trail; without one, stretch_trail() does
    // nothing.
    for (nm::Object* child : object().children()) {
        if (child->get_component<nm::Collider>() != nullptr) {
            trail_ = child;
            break;
        }
    }
    dustOff();
    invoke(&kill::destr, kLifetime);
    stretch_trail();
}

void kill::update() {
    transform().translate(nm::kForward * static_cast<float>(speed), nm::Space::Self);
    flown_ += static_cast<float>(speed);
    stretch_trail();
}

void kill::stretch_trail() {
    if (trail_ == nullptr) {
        return;
    }
    // With the defaults, the first frame flies 5, giving length 5 and centre -2.5; the third
    // reaches 15, clamped to 11 with centre -5.5. The lower bound of 0.01 keeps the scale above
    // zero at launch.
    const float length = std::clamp(flown_, 0.01f, trailLength);
    if (trail_->transform().local_scale().z == length) {
        return; // a new size rebuilds the trigger, so it is set only while it grows
    }
    nm::Vec3 scale = trail_->transform().local_scale();
    scale.z = length;
    trail_->transform().set_local_scale(scale);
    trail_->transform().set_local_position({0.0f, 0.0f, -length * 0.5f});
}

void kill::on_trigger_enter(nm::Collider& other) {
    nm::Object& o = other.object();
    nm::Log::write(o.name());
    // Barrels are triggers like the bolt's trail, so their hit comes as an overlap.
    if (o.compare_tag(tags::hell)) {
        o.set_active(false);
        return;
    }
    if (!o.compare_tag(tags::spider)) {
        return;
    }
    stored::add_to_count(keys::skill, kSkillPerSpider);
    nm::Transform& t = o.transform();
    t.set_position(t.position() + nm::Vec3{0.0f, t.local_scale().y * 0.5f, 0.0f});
    // Belly up: the raw (180, 0, 0, 0), normalised.
    t.set_rotation(nm::quat_from_xyzw(180.0f, 0.0f, 0.0f, 0.0f));
    if (auto* sound = o.get_component<nm::AudioSource>()) {
        sound->play();
    }
    // With its behaviour off, the spider no longer hurts the player on contact.
    if (auto* behaviour = o.get_component<spidersbehavior>()) {
        behaviour->set_enabled(false);
    }
    if (auto* animation = o.get_component<nm::CreatureAnimator>()) {
        animation->set_enabled(false);
    }
    // The new tag fails the spider check above, so another overlap with the same body adds no more
    // skill.
    o.set_tag(std::string(tags::killed));
    Feedback::kill();
}

void kill::on_collision_enter(nm::Collision& collision) {
    if (collision.object != nullptr && collision.object->compare_tag(tags::hell)) {
        collision.object->set_active(false);
    }
}

// A spent bolt is destroyed rather than hidden: hidden ones would pile up in every frame's walk.
void kill::destr() {
    nm::destroy(object());
}

void kill::dustOff() {
    if (dust != nullptr) {
        dust->set_active(false);
    }
}
