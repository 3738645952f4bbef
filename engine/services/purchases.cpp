/*
 * Forwards each call to the store found in the current engine context at that moment. No store
 * pointer is cached here, and a context without a store gets a harmless fallback result.
 */
#include "engine/services/purchases.h"

#include "engine/core/engine_context.h"
#include "engine/core/log.h"

namespace nm {

namespace {

PurchaseService* service(CallSite where = CallSite::here()) {
    return EngineContext::require(where).purchases;
}

} // namespace

std::string Purchases::start_purchase(std::string_view product_id) {
    PurchaseService* store = service();
    if (store == nullptr) {
        Log::write("purchase: no store on this platform for \"" + std::string(product_id) + "\"");
        return {};
    }
    // The listener is asked before the store, so a refused purchase never reaches it. With no
    // listener attached, nothing can refuse and the store is asked directly.
    if (PurchaseListener* game = store->listener()) {
        if (std::string why = game->refusal(product_id); !why.empty()) {
            Log::write("purchase: " + std::string(product_id) + " refused: " + why);
            return why;
        }
    }
    store->start_purchase(product_id);
    return {};
}

bool Purchases::owns(std::string_view product_id) {
    const PurchaseService* store = service();
    return store != nullptr && store->owns(product_id);
}

Product Purchases::product(std::string_view product_id) {
    const PurchaseService* store = service();
    if (store == nullptr) {
        const std::string id(product_id);
        return Product{{id}, id, "", ""};
    }
    return store->product(product_id);
}

void Purchases::acknowledge(std::span<const std::string> tokens) {
    // An empty list stops here and never reaches the store.
    if (PurchaseService* store = service(); store != nullptr && !tokens.empty()) {
        store->acknowledge(tokens);
    }
}

} // namespace nm
