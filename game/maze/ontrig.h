#pragma once
// The player's interaction handler in the maze: places the player when the maze starts, serves
// the development keys, applies what the player touches (homes, healing, coins, the gun, the
// last room, spiders), and saves the run from its buttons and when the game quits.

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/state/economy.h"

#include <string>

class AdmobController;

class ontrig : public nm::Behaviour {
public:
    // Presses of the maze's menu button in this process. It survives scene loads.
    static inline int cnt = 0;

    static constexpr float kDamage = 50.0f;
    static constexpr float kDamageArmor20 = 40.0f;
    static constexpr float kDamageArmor40 = 30.0f;
    static constexpr float kDamageArmor60 = 20.0f;
    static constexpr int kSavedPosition = 100;
    static constexpr int kDefaultSpawn = 1;

    nm::Ref<nm::Object> map;
    nm::Ref<nm::Object> spawnpoint_1;
    nm::Ref<nm::Object> spawnpoint_2;
    nm::Ref<nm::Object> gun;
    nm::Ref<nm::Object> prutsil;
    nm::Ref<nm::Object> buttonSh;
    nm::Ref<nm::Object> blasterGet;
    nm::Ref<nm::Object> loading;
    nm::Ref<nm::Object> wellAudio;
    nm::Ref<nm::Text> numOfPatrons;
    nm::Ref<AdmobController> admob;
    nm::Ref<nm::Object> savedText;
    // Left empty in a scene, it comes from the product settings.
    std::string gameId;

    void saveButton();
    void m();
    void LeftR();
    void RightR();
    void loadThird();
    void textDestroy();

private:
    void awake() override;
    void fixed_update() override;
    void on_trigger_enter(nm::Collider& other) override;
    void on_collision_enter(nm::Collision& collision) override;
    void on_application_quit() override;
    // A phone may end a game in the background without another word: save what must survive
    // that (the health; the hour and the position have their own saves), but leave the spawn
    // code, since the player may well come back.
    void on_application_pause(bool paused) override;

    void place_by_spawn_code();
    // Whether there is something to stand on below a position.
    bool ground_under(nm::Vec3 position) const;
    void show_gun(bool owned);
    void play_pickup_sound();
    // A pickup's skill points, coins, rounds and health at the economy file's figures, and its
    // sound.
    void take_pickup(const Economy::Pickup& p);
    void save_position();
    void enter_home(int code);
    void enter_last_room();

    int v = kDefaultSpawn;
    float xp = 0.0f;
    float yp = 0.0f;
    float zp = 0.0f;
    // The last position the player stood on: the only one a save stores, since a position in
    // mid-air may be over nothing and every start there would fall out of the maze.
    nm::Vec3 grounded{0.0f};
    float damage = kDamage;
    int cntEnter = 0;
};
