#pragma once
// The one place that grants what the player bought in the store: attached to the purchase
// service for the whole run, it hears every completed purchase on whatever screen it arrives
// (the maze, the menu, before any scene), grants it once by its token, puts the grant on disk
// and only then acknowledges it. The store screen only shows the result.

#include "engine/services/purchases.h"

#include <span>
#include <string>
#include <string_view>

class PurchaseGrants final : public nm::PurchaseListener {
public:
    void OnPurchasesComplete(std::span<const nm::Product> purchases) override;
    // A bag that would take the coins or skill points past the stored bound is refused before
    // the store charges for it.
    std::string refusal(std::string_view product_id) override;

    // Sets again every durable option the store's record holds (a restore after a reset or a
    // reinstall); true when one came back.
    static bool restore();
};
