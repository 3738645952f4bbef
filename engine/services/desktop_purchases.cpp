/*
 * Runs the desktop test store as one confirmation sheet at a time. start_purchase claims the
 * shared modal slot and opens the sheet; on a later frame, frame reads a press through the same
 * layout that draw uses, and close gives the slot back. A Buy goes through report, which puts the
 * identifier in the record and its file before Purchases::complete tells the game, so owns already
 * answers true inside the listener.
 */
#include "engine/services/desktop_purchases.h"

#include "engine/core/log.h"
#include "engine/services/overlay_layout.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace nm {

DesktopPurchases::DesktopPurchases(DesktopContext& context, std::vector<Product> catalogue,
                                   std::filesystem::path record_file)
    : context_(context), catalogue_(std::move(catalogue)), record_file_(std::move(record_file)) {
    if (record_file_.empty()) {
        return;
    }
    // One product identifier a line; a missing file is an account with no purchases.
    std::ifstream in(record_file_);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            record_.insert(line);
        }
    }
}

bool DesktopPurchases::owns(std::string_view product_id) const {
    return record_.find(product_id) != record_.end();
}

void DesktopPurchases::report(const Product& product) {
    // Only a new identifier rewrites the file; buying the same product again leaves the record as
    // it is but is still reported to the game.
    if (record_.insert(product.definition.id).second) {
        save_record();
    }
    Purchases::complete(product);
}

void DesktopPurchases::save_record() const {
    if (record_file_.empty()) {
        return;
    }
    // Written beside and renamed over, so a crash leaves the old record or the new one.
    std::filesystem::path tmp = record_file_;
    // The temporary file sits in the record's own directory, so the rename does not have to cross
    // file systems.
    tmp += ".tmp";
    {
        // The block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::trunc);
        for (const std::string& id : record_) {
            out << id << '\n';
        }
        if (!out.flush()) {
            Log::write("purchase: cannot write the purchase record " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, record_file_, ec);
    if (ec) {
        Log::write("purchase: cannot write the purchase record " + record_file_.string() + ": " +
                   ec.message());
    }
}

Product DesktopPurchases::product(std::string_view product_id) const {
    auto it = std::find_if(catalogue_.begin(), catalogue_.end(), [product_id](const Product& p) {
        return p.definition.id == product_id;
    });
    if (it != catalogue_.end()) {
        return *it;
    }
    const std::string id(product_id);
    return Product{{id}, id, ""};
}

void DesktopPurchases::start_purchase(std::string_view product_id) {
    const std::string id(product_id);
    // claim_modal also succeeds for the present owner, so an open sheet has to be tested for
    // separately.
    if (sheet_ || !context_.claim_modal(this)) {
        Log::write("purchase: " + id + " not started: the screen is busy");
        return;
    }
    sheet_ = Sheet{product(product_id), context_.frame};
    Log::write("purchase: " + id + " waits for confirmation");
}

void DesktopPurchases::complete(std::string_view product_id) {
    report(product(product_id));
}

Product DesktopPurchases::close() {
    Product p = std::move(sheet_->product);
    sheet_.reset();
    context_.release_modal(this);
    return p;
}

void DesktopPurchases::frame(std::optional<Vec2> press) {
    // A sheet opened in frame 10 takes input from frame 11 on, so the press that opened it cannot
    // also hit a button.
    if (!sheet_ || context_.frame <= sheet_->opened_frame) {
        return;
    }
    OverlayAction action = OverlayAction::None;
    if (context_.auto_answer) {
        action = OverlayAction::Cancel;
    } else if (press) {
        action = purchase_layout(context_.screen, sheet_->product).hit(*press);
    }
    if (action == OverlayAction::Buy) {
        // The sheet is gone before the report, so the purchase completes once.
        report(close());
    } else if (action == OverlayAction::Cancel) {
        Log::write("purchase: " + close().definition.id + " cancelled");
    }
}

void DesktopPurchases::draw(std::vector<OverlayItem>& out) const {
    if (sheet_) {
        const auto layout = purchase_layout(context_.screen, sheet_->product);
        out.insert(out.end(), layout.items.begin(), layout.items.end());
    }
}

} // namespace nm
