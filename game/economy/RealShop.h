#pragma once
// The store screen: grants the coin bags and the ad-free option that the platform's store
// reports as bought, shows the balance and skill points, and leads back to the other screens.

#include "engine/core/component.h"
#include "engine/services/purchases.h"
#include "engine/ui/text.h"

namespace nm {
class Object;
}

class RealShop : public nm::Behaviour, public nm::PurchaseListener {
public:
    nm::Ref<nm::Object> load;
    nm::Ref<nm::Object> adsPanel;
    nm::Ref<nm::Text> coins;
    nm::Ref<nm::Text> prog;
    nm::Ref<nm::Object> audioComp;

    void OnPurchaseComplete(const nm::Product& product) override;

    void loadS();
    void loadMenu();
    void openScene(int id);

    void buySmallBag();
    void buySmallMiddleBag();
    void buyBigBag();
    void buyNoAdsBag();
    void noads();
    // Grants the ad-free option again when the store's record shows it was bought.
    void restorePurchases();

    // Grants every reported purchase still waiting for its grant: one whose delayed grant was
    // dropped by a scene change or a killed process.
    static void grant_pending();

private:
    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
};
