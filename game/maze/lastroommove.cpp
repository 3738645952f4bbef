/*
 * Counts strikes down from 100 in v, which update() copies to the slider, and changes scene on the
 * third strike or on touching the lastw body.
 */
#include "game/maze/lastroommove.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/maze/ontrig.h"
#include "game/state/keys.h"
#include "game/state/names.h"

NM_REGISTER(lastroommove, [](auto& t) { t.field("sld", &lastroommove::sld); });

void lastroommove::update() {
    if (sld != nullptr) {
        sld->value = static_cast<float>(v);
    }
}

void lastroommove::on_collision_enter(nm::Collision& collision) {
    nm::Object* other = collision.object;
    if (other == nullptr) {
        return;
    }
    if (other->compare_tag(tags::hell)) {
        nm::Transform& t = other->transform();
        t.set_position(t.position() + nm::Vec3{-3.0f, 0.0f, -3.0f});
        v -= kStrike;
        // Compares the value left, not a number of strikes: 100 goes to 70, 40, then 10.
        if (v == kLastStrike) {
            // Written before the load because ontrig reads this code to place the player when the
            // maze starts.
            nm::Prefs::set_int(keys::Value, ontrig::kDefaultSpawn);
            nm::SceneManager::load_scene(scenes::Maze);
        }
    } else if (other->compare_tag(tags::lastw)) {
        nm::SceneManager::load_scene(scenes::Settings);
    }
}
