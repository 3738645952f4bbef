/*
 * Fills the price label once at start and, on a click, hands the product to the store and shows
 * the answer.
 */
#include "engine/services/iap_button.h"

#include "engine/core/registry.h"
#include "engine/services/purchases.h"

namespace nm {

NM_REGISTER_NAMED(IapButton, "IAPButton", [](auto& t) {
    t.field("productId", &IapButton::product_id)
        .field("priceText", &IapButton::price_text)
        .field("noticeText", &IapButton::notice_text);
});

void IapButton::start() {
    if (price_text != nullptr) {
        price_text->text = Purchases::product(product_id).price;
    }
}

void IapButton::on_pointer_click(const PointerEvent& /*event*/) {
    const std::string why = Purchases::start_purchase(product_id);
    if (notice_text != nullptr) {
        // An accepted purchase gives an empty string, so this also wipes the notice of an earlier
        // refusal.
        notice_text->text = why;
    }
}

} // namespace nm
