/*
 * Passes the game's purchase calls to the platform's store and brings completed purchases back to
 * the scene. The store pointer may be null, so each forwarding call has an answer for that case.
 * Completion runs the other way: the service calls complete, which records an event and then hands
 * the product to one listener.
 */
#include "engine/services/purchases.h"

#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace nm {

namespace {

PurchaseService* service(CallSite where = CallSite::here()) {
    return EngineContext::require(where).purchases;
}

// The first listener of the scene, active ones before inactive ones.
PurchaseListener* scene_listener() {
    if (!Runtime::exists()) {
        return nullptr;
    }
    PurchaseListener* inactive = nullptr;
    for (Component* c : Runtime::current().scene().components()) {
        // The listener is an interface apart from Component, so a cast at run time finds the
        // components that implement it.
        auto* l = dynamic_cast<PurchaseListener*>(c);
        if (l == nullptr || c->object().destroyed()) {
            continue;
        }
        if (c->is_active_and_enabled()) {
            return l;
        }
        // Kept as a fallback while the search goes on, since an active listener later in the list
        // still wins.
        if (inactive == nullptr) {
            inactive = l;
        }
    }
    return inactive;
}

} // namespace

void Purchases::start_purchase(std::string_view product_id) {
    PurchaseService* store = service();
    if (store == nullptr) {
        Log::write("purchase: no store on this platform for \"" + std::string(product_id) + "\"");
        return;
    }
    store->start_purchase(product_id);
}

bool Purchases::owns(std::string_view product_id) {
    const PurchaseService* store = service();
    return store != nullptr && store->owns(product_id);
}

Product Purchases::product(std::string_view product_id) {
    const PurchaseService* store = service();
    if (store == nullptr) {
        const std::string id(product_id);
        return Product{{id}, id, ""};
    }
    return store->product(product_id);
}

void Purchases::complete(const Product& product) {
    const std::string& id = product.definition.id;
    // Recorded before the listener is looked up, so a completion leaves an event even when nobody
    // hears it.
    Events::record("purchase.complete " + id);
    PurchaseListener* listener = scene_listener();
    if (listener == nullptr) {
        Log::write("purchase: " + id + " completed, but no listener in the scene");
        return;
    }
    Log::write("purchase: " + id + " completed");
    listener->OnPurchaseComplete(product);
}

} // namespace nm
