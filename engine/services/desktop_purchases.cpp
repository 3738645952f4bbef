#include "engine/services/desktop_purchases.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/services/overlay_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace nm {

namespace {

// One purchase a line: token, product identifier and state, separated by tabs. A line with an
// identifier alone is a record of an earlier version, which kept owned products only.
constexpr char kSeparator = '\t';
constexpr std::string_view kWaiting = "waiting";
constexpr std::string_view kAcknowledged = "acknowledged";

std::string errno_text() {
    return std::strerror(errno);
}

// Writes all of `data` to `fd`; false with errno set on any failure.
bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

DesktopPurchases::DesktopPurchases(DesktopContext& context, std::vector<Product> catalogue,
                                   std::filesystem::path record_file)
    : context_(context), catalogue_(std::move(catalogue)), record_file_(std::move(record_file)),
      token_seed_((std::uint64_t{std::random_device{}()} << 32U) ^ std::random_device{}()) {
    read_record();
}

void DesktopPurchases::read_record() {
    if (record_file_.empty()) {
        return;
    }
    // A missing file is an account with no purchases.
    std::ifstream in(record_file_);
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        if (line.empty()) {
            continue;
        }
        std::istringstream fields(line);
        Entry e;
        std::string state;
        if (line.find(kSeparator) == std::string::npos) {
            e = {"restored." + std::to_string(line_number), line, true};
        } else if (std::getline(fields, e.token, kSeparator) &&
                   std::getline(fields, e.product_id, kSeparator) && std::getline(fields, state) &&
                   !e.token.empty() && !e.product_id.empty() &&
                   (state == kWaiting || state == kAcknowledged)) {
            e.acknowledged = state == kAcknowledged;
        } else {
            Log::write("purchase: " + record_file_.string() + " line " +
                       std::to_string(line_number) + " is not a purchase; skipped");
            continue;
        }
        record_.push_back(std::move(e));
    }
}

bool DesktopPurchases::save_record() const {
    if (record_file_.empty()) {
        return true;
    }
    std::string text;
    for (const Entry& e : record_) {
        text += e.token + kSeparator + e.product_id + kSeparator +
                std::string(e.acknowledged ? kAcknowledged : kWaiting) + '\n';
    }
    // Written beside, synced and renamed over, so that a crash or a power cut leaves the old
    // record or the new one; a failed write leaves no file of its own behind.
    std::filesystem::path tmp = record_file_;
    tmp += ".tmp";
    const auto fail = [&](const std::string& what) {
        Log::write("purchase: cannot write the purchase record " + record_file_.string() + " (" +
                   what + ")");
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        return false;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail(errno_text());
    }
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const std::string write_error = written ? "" : errno_text();
    if (::close(fd) != 0 && written) {
        return fail(errno_text());
    }
    if (!written) {
        return fail(write_error);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, record_file_, ec);
    if (ec) {
        return fail(ec.message());
    }
    // The rename itself is durable once the folder is synced.
    const std::filesystem::path folder =
        record_file_.has_parent_path() ? record_file_.parent_path() : ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string DesktopPurchases::new_token() {
    // Random per run, so that a record made anew never repeats a token the game has granted.
    std::ostringstream out;
    out << "nm." << std::hex << token_seed_ << '.' << std::dec << ++tokens_made_;
    return out.str();
}

bool DesktopPurchases::owns(std::string_view product_id) const {
    return std::any_of(record_.begin(), record_.end(),
                       [product_id](const Entry& e) { return e.product_id == product_id; });
}

std::optional<Product> DesktopPurchases::record_purchase(std::string_view product_id) {
    Product p = product(product_id);
    p.transaction_id = new_token();
    record_.push_back({p.transaction_id, p.definition.id, false});
    if (!save_record()) {
        record_.pop_back();
        Log::write("purchase: " + p.definition.id + " not completed; nothing was charged");
        return std::nullopt;
    }
    Events::record("purchase.complete " + p.definition.id);
    Log::write("purchase: " + p.definition.id + " completed, token " + p.transaction_id);
    return p;
}

void DesktopPurchases::report(std::span<const Product> purchases) {
    if (listener_ == nullptr) {
        Log::write("purchase: no listener yet; the purchase waits in the record");
        return;
    }
    listener_->OnPurchasesComplete(purchases);
}

bool DesktopPurchases::complete(std::string_view product_id) {
    const std::optional<Product> p = record_purchase(product_id);
    if (p) {
        report(std::span(&*p, 1));
    }
    return p.has_value();
}

void DesktopPurchases::set_listener(PurchaseListener* listener) {
    listener_ = listener;
    if (listener_ == nullptr) {
        return;
    }
    std::vector<Product> waiting;
    for (const Entry& e : record_) {
        if (!e.acknowledged) {
            Product p = product(e.product_id);
            p.transaction_id = e.token;
            waiting.push_back(std::move(p));
        }
    }
    listener_->OnPurchasesComplete(waiting);
}

void DesktopPurchases::acknowledge(std::span<const std::string> tokens) {
    bool changed = false;
    for (Entry& e : record_) {
        if (!e.acknowledged && std::find(tokens.begin(), tokens.end(), e.token) != tokens.end()) {
            e.acknowledged = true;
            changed = true;
        }
    }
    // Unsaved, the acknowledgement is lost, not the purchase: it is reported again at the next
    // start and the game, which keeps the tokens it granted, acknowledges it again.
    if (changed) {
        (void)save_record();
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
    return Product{{id}, id, "", ""};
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

void DesktopPurchases::close() {
    sheet_.reset();
    context_.release_modal(this);
}

void DesktopPurchases::buy() {
    const std::string id = sheet_->product.definition.id;
    const std::optional<Product> p = record_purchase(id);
    if (!p) {
        sheet_->failed = true;
        return;
    }
    // The sheet is gone before the report, so the purchase completes once.
    close();
    report(std::span(&*p, 1));
}

bool DesktopPurchases::answer_sheet(bool buy_it) {
    if (!sheet_) {
        return false;
    }
    if (buy_it && !sheet_->failed) {
        buy();
    } else {
        Log::write("purchase: " + sheet_->product.definition.id + " cancelled");
        close();
    }
    return true;
}

void DesktopPurchases::frame(std::optional<Vec2> press) {
    if (!sheet_) {
        return;
    }
    // The back key closes the sheet, as a phone's does, and the screen under it never hears it.
    if (Input::take_key_down(Key::Escape)) {
        answer_sheet(false);
        return;
    }
    if (context_.frame <= sheet_->opened_frame) {
        return;
    }
    OverlayAction action = OverlayAction::None;
    if (context_.auto_answer && !hold_sheets_) {
        action = OverlayAction::Cancel;
    } else if (press) {
        action = purchase_layout(context_.screen, sheet_->product, sheet_->failed).hit(*press);
    }
    if (action == OverlayAction::Buy || action == OverlayAction::Cancel) {
        answer_sheet(action == OverlayAction::Buy);
    }
}

void DesktopPurchases::draw(std::vector<OverlayItem>& out) const {
    if (sheet_) {
        const auto layout = purchase_layout(context_.screen, sheet_->product, sheet_->failed);
        out.insert(out.end(), layout.items.begin(), layout.items.end());
    }
}

} // namespace nm
