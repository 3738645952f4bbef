#include "game/economy/PurchaseGrants.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "game/economy/store_goods.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"
#include "game/state/stored_count.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace {

// Tokens kept beyond those of the latest batch. A token comes again only when the process
// stopped between a grant reaching the disk and its acknowledgement reaching the store's
// record, so only the latest batch is ever at risk; older ones are kept as a margin.
constexpr std::size_t kKeptTokens = 256;

// The granted tokens, oldest first, read from the store however long the stored list is.
class GrantedTokens {
public:
    explicit GrantedTokens(const std::string& stored) {
        std::istringstream in(stored);
        for (std::string token; in >> token;) {
            if (set_.insert(token).second) {
                order_.push_back(std::move(token));
            }
        }
    }
    bool contains(const std::string& token) const { return set_.contains(token); }
    void add(const std::string& token) {
        set_.insert(token);
        order_.push_back(token);
    }
    // The newest tokens: at least `latest` (the batch just granted), and kKeptTokens besides.
    std::string text(std::size_t latest) const {
        const std::size_t keep = std::min(order_.size(), latest + kKeptTokens);
        std::string out;
        for (auto it = order_.end() - static_cast<std::ptrdiff_t>(keep); it != order_.end(); ++it) {
            out += (out.empty() ? "" : " ") + *it;
        }
        return out;
    }

private:
    std::vector<std::string> order_;
    std::unordered_set<std::string> set_;
};

// What one batch grants, added up before anything is written.
struct Totals {
    std::int64_t coins = 0;
    std::int64_t skill = 0;
    std::vector<std::string_view> options;
    bool any = false;

    void add(const StoreGoods& g, std::int64_t times) {
        coins += g.coins * times;
        skill += g.skill * times;
        if (!g.option.empty()) {
            options.push_back(g.option);
        }
        any = true;
    }
    void write() const {
        const auto bounded = [](std::int64_t n) {
            return static_cast<int>(std::clamp<std::int64_t>(n, 0, stored::kMaxCount));
        };
        stored::add_to_count(keys::money, bounded(coins));
        stored::add_to_count(keys::skill, bounded(skill));
        for (std::string_view option : options) {
            nm::Prefs::set_int(option, 1);
        }
    }
};

// An earlier version's counts of reported but ungranted purchases: each count whole, however
// large, in the same batch, then cleared.
void take_earlier_pending(Totals& t) {
    for (const StoreGoods& g : store_goods()) {
        const std::string key = keys::grant_pending(g.product);
        if (const int waiting = stored::count(key); waiting > 0) {
            t.add(g, waiting);
            nm::Prefs::set_int(key, 0);
        }
    }
}

} // namespace

void PurchaseGrants::OnPurchasesComplete(std::span<const nm::Product> purchases) {
    GrantedTokens granted(nm::Prefs::get_string(keys::purchaseTokens));
    Totals totals;
    std::size_t fresh = 0;
    std::vector<std::string> acknowledged;
    for (const nm::Product& p : purchases) {
        const std::string& id = p.definition.id;
        const std::optional<StoreGoods> g = find_store_goods(id);
        if (!g || p.transaction_id.empty()) {
            // Left to the store, which refunds what no one acknowledges.
            nm::Log::write("purchase: " + id + " is not sold by this game; left unacknowledged");
            continue;
        }
        if (granted.contains(p.transaction_id)) {
            nm::Log::write("purchase: " + id + " " + p.transaction_id + " was granted already");
        } else {
            totals.add(*g, 1);
            granted.add(p.transaction_id);
            ++fresh;
        }
        acknowledged.push_back(p.transaction_id);
    }
    take_earlier_pending(totals);
    if (totals.any) {
        totals.write();
        nm::Prefs::set_string(keys::purchaseTokens, granted.text(fresh));
    }
    if (acknowledged.empty() && !totals.any) {
        return;
    }
    // One write for the whole batch, and the acknowledgement only once it is on disk.
    if (!nm::Prefs::store().flush_and_wait()) {
        nm::Log::write("purchase: the grant is not on disk yet; the store reports it again");
        return;
    }
    nm::Purchases::acknowledge(acknowledged);
    if (fresh > 0) {
        nm::Log::write("purchase: granted " + std::to_string(fresh));
        if (nm::Prefs::get_int(keys::Mute) != 1) {
            nm::Ui::play_sound("purchase");
        }
    }
}

std::string PurchaseGrants::refusal(std::string_view product_id) {
    const std::optional<StoreGoods> g = find_store_goods(product_id);
    if (!g) {
        return {};
    }
    const bool past_bound = stored::count(keys::money) > stored::kMaxCount - g->coins ||
                            stored::count(keys::skill) > stored::kMaxCount - g->skill;
    if (!past_bound) {
        return {};
    }
    return stored_language_or_english().text("store.purseFull");
}

bool PurchaseGrants::restore() {
    bool restored = false;
    for (const StoreGoods& g : store_goods()) {
        if (!g.option.empty() && nm::Prefs::get_int(g.option) != 1 &&
            nm::Purchases::owns(g.product)) {
            nm::Prefs::set_int(g.option, 1);
            restored = true;
        }
    }
    if (restored) {
        nm::Prefs::store().flush_and_wait();
    }
    return restored;
}
