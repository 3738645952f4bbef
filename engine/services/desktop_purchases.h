#pragma once
// The store on a desktop: a purchase asks for confirmation on a test sheet with the product's
// title and price; Buy completes it, Cancel drops it without a word to the game. Like a real
// store's account, it keeps a record of completed purchases in a file of its own, which
// outlives the game's preference store (a reset, a reinstall).

#include "engine/services/desktop_context.h"
#include "engine/services/overlay.h"
#include "engine/services/purchases.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nm {

class DesktopPurchases final : public PurchaseService {
public:
    // An empty record file keeps the record in memory only.
    DesktopPurchases(DesktopContext& context, std::vector<Product> catalogue,
                     std::filesystem::path record_file = {});

    void start_purchase(std::string_view product_id) override;
    Product product(std::string_view product_id) const override;
    bool owns(std::string_view product_id) const override;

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
    // Records the purchase, then reports it to the game.
    void report(const Product& product);
    void save_record() const;

    DesktopContext& context_;
    std::vector<Product> catalogue_;
    std::optional<Sheet> sheet_;
    std::filesystem::path record_file_;
    std::set<std::string, std::less<>> record_;
};

} // namespace nm
