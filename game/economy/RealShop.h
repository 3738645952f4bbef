#pragma once
// The store screen: shows the balance and skill points and the offers still to buy, restores
// the bought options and leads back to the other screens. What the store sells is granted by
// PurchaseGrants, wherever the purchase arrives; this screen only shows it.

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace nm {
class Object;
}

class RealShop : public nm::Behaviour {
public:
    nm::Ref<nm::Object> load;
    nm::Ref<nm::Object> adsPanel;
    nm::Ref<nm::Text> coins;
    nm::Ref<nm::Text> prog;
    nm::Ref<nm::Object> audioComp;

    void loadS();
    void loadMenu();
    void openScene(int id);

    void noads();
    // Sets again every option the store's record shows was bought.
    void restorePurchases();

private:
    void start() override;
    void update() override;

    bool hiding_offer_ = false; // the ad-free offer goes a moment after the option is granted
};
