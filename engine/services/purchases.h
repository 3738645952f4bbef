#pragma once
// In-app purchases as the game sees them, on a phone store's contract. A purchase is started for
// a product identifier; each purchase the store completes carries a token of its own and stays
// unacknowledged in the store's durable record until the game acknowledges that token, which
// the game does only once its grant is on disk. The store reports every unacknowledged purchase
// to the game's listener when the listener attaches (at every start) and each new one as it
// completes, so a purchase outlives a killed process, a scene change and a screen without a
// store. Failed and cancelled purchases reach the game as nothing.

#include <span>
#include <string>
#include <string_view>

namespace nm {

// How the store knows a product.
struct ProductDefinition {
    std::string id;
};

struct Product {
    ProductDefinition definition;
    std::string title;
    std::string price; // as the store shows it, currency included
    // The token of one completed purchase (the store's order id), unique to it; empty on a
    // listing.
    std::string transaction_id;
};

// The game's one place that grants purchased goods, attached for the whole run.
class PurchaseListener {
public:
    // Completed purchases waiting for their acknowledgement: each new one as it completes, and,
    // in one call when the listener attaches, every one still waiting (none, too). A token may
    // come again after a restart: grant it once, acknowledge it each time.
    virtual void OnPurchasesComplete(std::span<const Product> purchases) = 0;
    // Why the game would not take a purchase of the product now, in the player's words; empty
    // when it would. Asked before the store asks for any money.
    virtual std::string refusal(std::string_view product_id) = 0;

protected:
    ~PurchaseListener() = default;
};

// What a platform's store provides.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Asks the player to confirm; a completed purchase is reported to the listener.
    virtual void start_purchase(std::string_view product_id) = 0;
    // The store's listing for an identifier; unknown ones get the identifier as title.
    virtual Product product(std::string_view product_id) const = 0;
    // The store's record of the player's account holds a completed purchase of the product:
    // what a restore of bought options asks.
    virtual bool owns(std::string_view product_id) const = 0;
    // The listener hears every purchase from now on, first every unacknowledged one; null
    // detaches it. One at a time.
    virtual void set_listener(PurchaseListener* listener) = 0;
    virtual PurchaseListener* listener() const = 0;
    // The game has granted these purchases for good: they are not reported again.
    virtual void acknowledge(std::span<const std::string> tokens) = 0;
};

class Purchases {
public:
    // Starts a purchase unless the listener refuses it; returns the listener's reason, empty
    // when the store was asked (or there is no store on this platform).
    static std::string start_purchase(std::string_view product_id);
    // False without a store.
    static bool owns(std::string_view product_id);
    // The store's listing; without a store, the identifier as title and no price.
    static Product product(std::string_view product_id);
    // Without a store, nothing to acknowledge.
    static void acknowledge(std::span<const std::string> tokens);
};

} // namespace nm
