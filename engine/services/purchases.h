#pragma once
// In-app purchases as the game sees them: a purchase is started for a product identifier, and
// each purchase the store completes is reported once to the scene's purchase listener. Failed
// and cancelled purchases reach the game as nothing.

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
};

// Implemented by the behaviour that grants purchased goods; the first active one in the scene
// hears every completed purchase. The callback keeps the name the game's scripts use.
class PurchaseListener {
public:
    virtual void OnPurchaseComplete(const Product& product) = 0;

protected:
    ~PurchaseListener() = default;
};

// What a platform's store provides.
class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Asks the player to confirm; completion is reported through Purchases::complete.
    virtual void start_purchase(std::string_view product_id) = 0;
    // The store's listing for an identifier; unknown ones get the identifier as title.
    virtual Product product(std::string_view product_id) const = 0;
    // The store's record of the player's account holds a completed purchase of the product:
    // what a restore of bought options asks.
    virtual bool owns(std::string_view product_id) const = 0;
};

class Purchases {
public:
    static void start_purchase(std::string_view product_id);
    // A purchase the store has completed: recorded, then reported to the scene's listener.
    static void complete(const Product& product);
    // False without a store.
    static bool owns(std::string_view product_id);
    // The store's listing; without a store, the identifier as title and no price.
    static Product product(std::string_view product_id);
};

} // namespace nm
