/*
 * Places the player at the maze's start and answers what the player touches: homes, pickups, the
 * last room and live spiders. The spawn code in the prefs links visits: entering a home, saving or
 * finishing the run writes it, and awake() reads it to choose the start position. Health changes
 * go through the static functions of health, and counts through the stored helpers. Homes and the
 * last room leave through SceneChange, whose under_way() state blocks home entry and the save
 * button during a departure.
 */
#include "game/maze/ontrig.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/services/screen.h"
#include "engine/services/video_ads.h"
#include "game/economy/AdmobController.h"
#include "game/economy/ad_calls.h"
#include "game/maze/health.h"
#include "game/maze/spidersbehavior.h"
#include "game/maze/walls.h"
#include "game/screens/raiting.h"
#include "game/state/economy.h"
#include "game/state/keys.h"
#include "game/state/names.h"
#include "game/state/scene_change.h"
#include "game/state/stored_count.h"

#include <cmath>
#include <utility>

NM_REGISTER(ontrig, [](auto& t) {
    t.field("map", &ontrig::map)
        .field("spawnpoint_1", &ontrig::spawnpoint_1)
        .field("spawnpoint_2", &ontrig::spawnpoint_2)
        .field("gun", &ontrig::gun)
        .field("prutsil", &ontrig::prutsil)
        .field("buttonSh", &ontrig::buttonSh)
        .field("blasterGet", &ontrig::blasterGet)
        .field("loading", &ontrig::loading)
        .field("wellAudio", &ontrig::wellAudio)
        .field("numOfPatrons", &ontrig::numOfPatrons)
        .field("admob", &ontrig::admob)
        .field("savedText", &ontrig::savedText)
        .field("gameId", &ontrig::gameId)
        .handler("saveButton", &ontrig::saveButton)
        .handler("m", &ontrig::m)
        .handler("LeftR", &ontrig::LeftR)
        .handler("RightR", &ontrig::RightR)
        .handler("loadThird", &ontrig::loadThird)
        .handler("textDestroy", &ontrig::textDestroy);
});

namespace {

constexpr nm::Vec3 kDefaultSpawnPosition{83.2f, 5.0f, 351.9f};
constexpr float kForwardKeySpeed = 12.0f; // units per second
constexpr float kForwardKeyDrain = 0.02f; // health per physics step
constexpr float kArrowTurn = 5.0f;
constexpr float kButtonTurn = 45.0f;
constexpr int kBannerEvery = 5;
constexpr std::string_view kVideo = "video";
constexpr std::string_view kBaner = "baner";
constexpr float kSavedNoticeTime = 2.0f;

// Accepts null, so callers can pass scene references that may be unset.
void set_active(nm::Object* o, bool on) {
    if (o != nullptr) {
        o->set_active(on);
    }
}

// A spider hurts only while its behaviour runs; a shot spider has it switched off.
bool live_spider(const nm::Object& other) {
    if (!other.compare_tag(tags::spider)) {
        return false;
    }
    const auto* behaviour = other.get_component<spidersbehavior>();
    return behaviour != nullptr && behaviour->enabled();
}

} // namespace

void ontrig::awake() {
    damage = kDamage;
    // Later checks overwrite earlier ones: with armor20 and armor60 both set to 1, the damage ends
    // as kDamageArmor60.
    if (nm::Prefs::get_int(keys::armor20) == 1) {
        damage = kDamageArmor20;
    }
    if (nm::Prefs::get_int(keys::armor40) == 1) {
        damage = kDamageArmor40;
    }
    if (nm::Prefs::get_int(keys::armor60) == 1) {
        damage = kDamageArmor60;
    }
    ad_calls::initialise_video_ads(gameId);
    nm::Screen::set_orientation(nm::Orientation::LandscapeLeft);
    // enter_home() sets this flag, so the map shows in the maze once a home has been entered.
    if (nm::Prefs::get_int(keys::MAP) == 1) {
        set_active(map, true);
    }
    place_by_spawn_code();
    // Taken after the placing, so a save made before the controller first reports ground stores
    // the start position.
    grounded = transform().position();
    show_gun(nm::Prefs::get_int(keys::Gun) == 1);
}

// A code whose spawn point is unset, or a saved position with no ground below it, falls through to
// the default place. Only that last branch sets a rotation; the others keep the one the object
// already has.
void ontrig::place_by_spawn_code() {
    nm::Transform& t = transform();
    const int code = nm::Prefs::get_int(keys::Value);
    if (code == 2 && spawnpoint_1 != nullptr) {
        t.set_position(spawnpoint_1->transform().position());
    } else if (code == 3 && spawnpoint_2 != nullptr) {
        t.set_position(spawnpoint_2->transform().position());
    } else if (const nm::Vec3 saved{nm::Prefs::get_float(keys::XP), nm::Prefs::get_float(keys::YP),
                                    nm::Prefs::get_float(keys::ZP)};
               code == kSavedPosition && ground_under(saved)) {
        t.set_position(saved);
    } else {
        t.set_position(kDefaultSpawnPosition);
        // The stored start pose is the raw (0, 140, 0, 0): normalised, a half turn about y.
        t.set_rotation(nm::quat_from_xyzw(0.0f, 140.0f, 0.0f, 0.0f));
    }
}

// Casts a thin sphere straight down from half a unit above the position. For a saved y of 5 the
// probe starts at 5.5 and reaches 1000 units down; if it meets nothing, the position is rejected,
// so the player does not start over a void.
bool ontrig::ground_under(nm::Vec3 position) const {
    constexpr float kProbeRadius = 0.1f;
    constexpr float kProbeRise = 0.5f; // starts above the feet, which rest on the ground
    constexpr float kProbeDepth = 1000.0f;
    nm::RaycastHit hit;
    return nm::Physics::sphere_cast(position + nm::Vec3{0.0f, kProbeRise, 0.0f}, kProbeRadius,
                                    -nm::kUp, hit, kProbeDepth,
                                    object().get_component<nm::CharacterController>());
}

// The pickup and the weapon exclude each other: blasterGet shows while the gun is not owned, the
// button and the gun's objects once it is.
void ontrig::show_gun(bool owned) {
    set_active(blasterGet, !owned);
    set_active(buttonSh, owned);
    set_active(gun, owned);
    set_active(prutsil, owned);
}

void ontrig::fixed_update() {
    nm::Transform& t = transform();
    const nm::Quat q = t.rotation();
    // Keeps the last place the player stood, so a save in mid-air, for example after a spider's
    // hit lifts the view, stores ground and not a point above it.
    if (const auto* controller = object().get_component<nm::CharacterController>();
        controller != nullptr && controller->is_grounded()) {
        grounded = t.position();
    }
    if (nm::Input::get_key(nm::Key::I)) {
        save_position();
    } else if (nm::Input::get_key(nm::Key::Escape)) {
        // Escape blocks the arrow keys.
    } else if (nm::Input::get_key(nm::Key::Up)) {
        t.translate(nm::kForward * (kForwardKeySpeed * nm::Time::delta_time()), nm::Space::Self);
        // This comes on top of the drain in health::fixed_update(): 50 steps with the key held
        // cost 1 health more.
        health::damage(kForwardKeyDrain);
    } else if (nm::Input::get_key(nm::Key::Left)) {
        // The quaternion's components used as angles: an odd wobbling turn, kept as it plays.
        t.rotate({q.x - kArrowTurn, q.y + kArrowTurn, q.z - kArrowTurn}, nm::Space::Self);
    } else if (nm::Input::get_key(nm::Key::Right)) {
        t.rotate({q.x + kArrowTurn, q.y - kArrowTurn, q.z + kArrowTurn}, nm::Space::Self);
    }
    if (numOfPatrons != nullptr) {
        numOfPatrons->text = std::to_string(stored::count(keys::patron));
    }
}

// The code and the coordinates are written together, because place_by_spawn_code() uses the
// coordinates only under this code.
void ontrig::save_position() {
    v = kSavedPosition;
    xp = grounded.x;
    yp = grounded.y;
    zp = grounded.z;
    nm::Prefs::set_int(keys::Value, v);
    nm::Prefs::set_float(keys::XP, xp);
    nm::Prefs::set_float(keys::YP, yp);
    nm::Prefs::set_float(keys::ZP, zp);
}

void ontrig::play_pickup_sound() {
    if (wellAudio != nullptr) {
        if (auto* source = wellAudio->get_component<nm::AudioSource>()) {
            source->play();
        }
    }
}

void ontrig::on_trigger_enter(nm::Collider& other) {
    nm::Object& o = other.object();
    // Names are tested before tags and the first match wins. The codes 2 and 3 are those
    // place_by_spawn_code() matches to the two spawn points, so each home has its own way back
    // into the maze.
    if (o.name() == names::sweethome) {
        enter_home(2);
    } else if (o.name() == names::sweethome2) {
        enter_home(3);
    } else if (o.compare_tag(tags::hell)) {
        take_pickup(Economy::current().barrel);
        nm::destroy(o);
    } else if (o.compare_tag(tags::food)) {
        take_pickup(Economy::current().food_item);
        nm::destroy(o);
    } else if (o.compare_tag(tags::lastroom)) {
        enter_last_room();
    } else if (o.compare_tag(tags::blaster)) {
        take_pickup(Economy::current().gun);
        set_active(buttonSh, true);
        set_active(gun, true);
        set_active(prutsil, true);
        o.set_active(false);
        // Shoot::shoot() fires only while this is 1, and awake() reads it to show the gun at the
        // next start.
        nm::Prefs::set_int(keys::Gun, 1);
    } else if (o.compare_tag(tags::coin)) {
        take_pickup(Economy::current().coin);
        o.set_active(false);
    } else if (o.compare_tag(tags::coinlot)) {
        take_pickup(Economy::current().coin_lot);
        o.set_active(false);
    }
}

void ontrig::take_pickup(const Economy::Pickup& p) {
    // Only what the pickup gives is written: a key it leaves alone stays as it is.
    for (const auto& [key, amount] :
         {std::pair{keys::skill, p.skill}, {keys::money, p.coins}, {keys::patron, p.rounds}}) {
        if (amount != 0) {
            stored::add_to_count(key, amount);
        }
    }
    play_pickup_sound();
    if (p.health > 0.0f) {
        health::heal(p.health);
    }
}

void ontrig::enter_home(int code) {
    // Once the maze is being left (a death has begun, the last room is reached) no home opens:
    // a dying player would come out of it at full health.
    if (SceneChange::under_way()) {
        return;
    }
    v = code;
    // Written before the scene goes, since health::awake() takes the health back from the prefs in
    // the next maze.
    health::store();
    nm::Prefs::set_int(keys::MAP, 1);
    nm::Prefs::set_int(keys::Value, v);
    // The scene changes at the end of the frame, so the hour is still written.
    SceneChange::leave_now(*this, loading, scenes::Home);
    // Rounds to the nearest whole hour: a clock at 13.6 is stored as 14.
    nm::Prefs::set_int(keys::d, static_cast<int>(std::lround(walls::day)));
    walls::keep_hour_ticks();
}

void ontrig::enter_last_room() {
    if (cntEnter == 0) {
        const int record = nm::Prefs::get_int(keys::Record);
        // Read before walls::finish_run() below ends the run. With a record of 40, finishing in 35
        // hours stores 35, while 50 leaves it alone.
        const int hours = walls::stored_hours();
        // Fewer hours is the better record; 0 means none yet.
        if (record > hours || record == 0) {
            nm::Prefs::set_int(keys::Record, hours);
            raiting::store_best_run(hours);
        }
    }
    walls::finish_run();
    // From here health::store() does nothing, so quitting under the loading cover cannot turn the
    // next start into a resumed run.
    health::finish_run();
    take_pickup(Economy::current().last_room);
    // Drops a home code or saved position, so the next run does not begin at a place from this
    // one.
    nm::Prefs::set_int(keys::Value, kDefaultSpawn);
    nm::Prefs::set_int(keys::d, 0);
    SceneChange::leave(*this, loading, &ontrig::loadThird, SceneChange::kWait);
    ++cntEnter;
}

// Called back by the change that enter_last_room() starts, once its wait is over.
void ontrig::loadThird() {
    nm::SceneManager::load_scene(scenes::LastRoom);
}

void ontrig::on_collision_enter(nm::Collision& collision) {
    if (collision.object == nullptr || !live_spider(*collision.object)) {
        return;
    }
    // Dealt before the hit turns the view over, so its side is the side the player saw.
    health::damage(damage, collision.object->transform().position());
    nm::Transform& t = transform();
    t.set_position(t.position() + nm::Vec3{0.0f, 5.0f, 0.0f});
    const nm::Quat q = t.rotation();
    // Turns the view over: the raw (-90, qy, qz, 0), normalised.
    t.set_rotation(nm::quat_from_xyzw(-90.0f, q.y, q.z, 0.0f));
    nm::Transform& spider = collision.object->transform();
    // The push runs along fixed world axes, 5 back on x and on z, about 7.1 units in all,
    // whichever side the hit came from.
    spider.set_position(spider.position() + nm::Vec3{-5.0f, 0.0f, -5.0f});
}

void ontrig::on_application_quit() {
    health::store();
    // Only a position saved with the save button survives quitting.
    if (nm::Prefs::get_int(keys::Value) != kSavedPosition) {
        nm::Prefs::set_int(keys::Value, kDefaultSpawn);
    }
}

void ontrig::on_application_pause(bool paused) {
    if (paused) {
        // A mobile system may end a paused app without a quit call, so the health is stored
        // already here. The position and the spawn code stay as they were.
        health::store();
    }
}

void ontrig::saveButton() {
    // Nothing is saved in a maze being left: the run's end or the death has settled the store.
    if (SceneChange::under_way()) {
        return;
    }
    // The noads flag skips both kinds of ad. Otherwise the interstitial is tried first, and the
    // video plays only if admob is unset or its call returned false, and the video is ready. The
    // order matters because the call itself shows the ad.
    if (nm::Prefs::get_int(keys::noads) != 1 &&
        (admob == nullptr || !admob->showIntersitionalAd()) && nm::VideoAds::is_ready(kVideo)) {
        nm::VideoAds::show(kVideo);
    }
    save_position();
    nm::Prefs::set_int(keys::d, static_cast<int>(std::lround(walls::day)));
    health::store();
    if (savedText != nullptr) {
        savedText->set_active(true);
        if (auto* source = savedText->get_component<nm::AudioSource>()) {
            source->play();
        }
        invoke(&ontrig::textDestroy, kSavedNoticeTime);
    }
}

// Hides the notice but keeps the object, so the next save can show it again.
void ontrig::textDestroy() {
    set_active(savedText, false);
}

void ontrig::m() {
    ++cnt;
    // The banner needs a count that is a multiple of 5, such as 5 or 10. If it is not ready on
    // that call, the chance passes until the next multiple.
    if (nm::VideoAds::is_ready(kBaner) && cnt % kBannerEvery == 0 &&
        nm::Prefs::get_int(keys::noads) != 1) {
        nm::VideoAds::show(kBaner);
    }
    nm::SceneManager::load_scene(scenes::MainMenu);
}

void ontrig::LeftR() {
    const nm::Quat q = transform().rotation();
    // Components of a unit quaternion lie between -1 and 1, so they shift the step of 45 by at
    // most 1, to somewhere from 44 to 46.
    transform().rotate({q.x, q.y + kButtonTurn, 0.0f}, nm::Space::Self);
}

void ontrig::RightR() {
    const nm::Quat q = transform().rotation();
    transform().rotate({q.x, q.y - kButtonTurn, 0.0f}, nm::Space::Self);
}
