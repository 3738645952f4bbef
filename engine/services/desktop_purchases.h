#pragma once
// The store on a desktop: a purchase asks for confirmation on a test sheet with the product's
// title and price; Buy completes it, Cancel (or the back key) drops it without a word to the
// game. Like a real store's account it keeps a record of every completed purchase, with its
// token and whether the game has acknowledged it, in a file of its own that outlives the game's
// preference store (a reset, a reinstall). A purchase completes only once it is in that record:
// a record that cannot be written refuses the purchase, and nothing is charged.

#include "engine/services/desktop_context.h"
#include "engine/services/overlay.h"
#include "engine/services/purchases.h"

#include <filesystem>
#include <optional>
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
    void set_listener(PurchaseListener* listener) override;
    PurchaseListener* listener() const override { return listener_; }
    void acknowledge(std::span<const std::string> tokens) override;

    // QA: the store completes a purchase of the product now, as if confirmed; false when its
    // record could not be written (the purchase did not happen).
    bool complete(std::string_view product_id);
    // QA: sheets wait for an answer even where overlays answer themselves.
    void hold_sheets(bool hold) { hold_sheets_ = hold; }
    // QA: presses Buy or Cancel on the open sheet; false when none is open.
    bool answer_sheet(bool buy);
    bool sheet_open() const { return sheet_.has_value(); }

    void frame(std::optional<Vec2> press);
    void draw(std::vector<OverlayItem>& out) const;

private:
    struct Sheet {
        Product product;
        std::uint64_t opened_frame = 0;
        bool failed = false; // Buy could not record the purchase: the sheet says so
    };
    struct Entry {
        std::string token;
        std::string product_id;
        bool acknowledged = false;
    };
    void close();
    // Pressing Buy: the purchase completes, or the sheet says it could not.
    void buy();
    // Records a new purchase; false (and the record as it was) when it cannot be written.
    std::optional<Product> record_purchase(std::string_view product_id);
    void report(std::span<const Product> purchases);
    void read_record();
    bool save_record() const;
    std::string new_token();

    DesktopContext& context_;
    std::vector<Product> catalogue_;
    std::optional<Sheet> sheet_;
    std::filesystem::path record_file_;
    std::vector<Entry> record_;
    PurchaseListener* listener_ = nullptr;
    bool hold_sheets_ = false;
    std::uint64_t token_seed_ = 0;
    std::uint64_t tokens_made_ = 0;
};

} // namespace nm
