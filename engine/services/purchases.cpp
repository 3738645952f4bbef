#include "engine/services/purchases.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace nm {

namespace {

PurchaseService* g_service = nullptr;

// The first listener of the scene, active ones before inactive ones.
PurchaseListener* scene_listener() {
    if (!Runtime::exists()) {
        return nullptr;
    }
    PurchaseListener* inactive = nullptr;
    for (Component* c : Runtime::current().scene().components()) {
        auto* l = dynamic_cast<PurchaseListener*>(c);
        if (l == nullptr || c->object().destroyed()) {
            continue;
        }
        if (c->is_active_and_enabled()) {
            return l;
        }
        if (inactive == nullptr) {
            inactive = l;
        }
    }
    return inactive;
}

} // namespace

void Purchases::install(PurchaseService* service) {
    g_service = service;
}

void Purchases::start_purchase(std::string_view product_id) {
    if (g_service == nullptr) {
        Log::write("purchase: no store on this platform for \"" + std::string(product_id) + "\"");
        return;
    }
    g_service->start_purchase(product_id);
}

bool Purchases::owns(std::string_view product_id) {
    return g_service != nullptr && g_service->owns(product_id);
}

Product Purchases::product(std::string_view product_id) {
    if (g_service == nullptr) {
        const std::string id(product_id);
        return Product{{id}, id, ""};
    }
    return g_service->product(product_id);
}

void Purchases::complete(const Product& product) {
    const std::string& id = product.definition.id;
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
