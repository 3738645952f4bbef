#pragma once
// The in-game shop: coins buy barrels, food, the map, three armors and ammunition, each also
// earning skill points at the economy file's figures; the owned marks and the balance follow
// the store every frame.

#include "engine/core/component.h"
#include "engine/services/video_ads.h"
#include "engine/ui/text.h"
#include "game/state/economy.h"

#include <string>
#include <string_view>

namespace nm {
class Object;
}

class purchases : public nm::Behaviour {
public:
    nm::Ref<nm::Object> armor20;
    nm::Ref<nm::Object> armor40;
    nm::Ref<nm::Object> armor60;
    nm::Ref<nm::Object> map;
    nm::Ref<nm::Object> food_;
    nm::Ref<nm::Object> barels;
    nm::Ref<nm::Text> money;
    // Left empty in a scene, it comes from the product settings.
    std::string gameId;
    int barelsNum = 40;
    int foodNum = 26;
    // The price labels, written from the economy file.
    nm::Ref<nm::Text> barelsPrice;
    nm::Ref<nm::Text> foodPrice;
    nm::Ref<nm::Text> mapPrice;
    nm::Ref<nm::Text> armor20Price;
    nm::Ref<nm::Text> armor40Price;
    nm::Ref<nm::Text> armor60Price;
    nm::Ref<nm::Text> patronPrice;

    void barelsGet();
    void foodGet();
    void mapGet();
    void armor20Get();
    void armor40Get();
    void armor60Get();
    void buyPatrons();
    void addMoney();
    void buyTune();

private:
    void awake() override;
    void update() override;

    // Takes the price and adds the skill points; false (and "-" logged when asked) if the
    // balance is short or the once-only goods under `owned_key` are owned already.
    static bool pay(const Economy::Goods& goods, std::string_view owned_key, bool log_refusal);
    // Goods bought once: the flag `key` becomes 1.
    void buy_once(std::string_view key, const Economy::Goods& goods);
    // Clears the taken flag of every pickup named prefix + i + suffix, i below count, so they
    // are all back in the maze.
    static void restock(std::string_view prefix, std::string_view suffix, int count);
    static void AdCallbackHandler(nm::ShowResult result);
};
