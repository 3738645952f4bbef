#pragma once
// The store on a desktop: a purchase asks for confirmation on a test sheet with the product's
// title and price; Buy completes it, Cancel drops it without a word to the game.

#include "engine/services/desktop_context.h"
#include "engine/services/overlay.h"
#include "engine/services/purchases.h"

#include <optional>
#include <vector>

namespace nm {

class DesktopPurchases final : public PurchaseService {
public:
    DesktopPurchases(DesktopContext& context, std::vector<Product> catalogue);

    void start_purchase(std::string_view product_id) override;
    Product product(std::string_view product_id) const override;

    // QA: the store completes a purchase of the product now, as if confirmed.
    void complete(std::string_view product_id);

    void frame(std::optional<Vec2> press);
    void draw(std::vector<OverlayItem>& out) const;

private:
    struct Sheet {
        Product product;
        std::uint64_t opened_frame = 0;
    };
    // Closes the sheet; the product it asked about.
    Product close();

    DesktopContext& context_;
    std::vector<Product> catalogue_;
    std::optional<Sheet> sheet_;
};

} // namespace nm
