/*
 * Delivers ad events to an interstitial's subscribers and forwards the static ad calls to the
 * network in the current engine context. When that network is null, creation returns inert ads
 * instead of null, so scripts need no separate path. Subscriptions are kept in the order they were
 * made, and events reach them in that order.
 */
#include "engine/services/ad_network.h"

#include "engine/core/engine_context.h"
#include "engine/core/log.h"

#include <algorithm>

namespace nm {

// Ids count up from 1 and are not handed out again after removal, so a stale id cannot remove a
// later subscriber.
Interstitial::Subscription Interstitial::subscribe(AdEvent event, Handler handler) {
    const Subscription id = next_id_++;
    handlers_.push_back({id, event, std::move(handler)});
    return id;
}

void Interstitial::unsubscribe(Subscription id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void Interstitial::fire(AdEvent event) {
    // Handlers may unsubscribe themselves or others; each runs only while still subscribed.
    std::vector<Subscription> due;
    // Ids are collected first because a handler may change handlers_ and invalidate its iterators.
    // With 1 and 2 due, if 1 removes 2, the lookup for 2 fails and it is skipped; one added
    // meanwhile waits for the next event.
    for (const Entry& e : handlers_) {
        if (e.event == event) {
            due.push_back(e.id);
        }
    }
    for (Subscription id : due) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it != handlers_.end()) {
            // A copy, since the handler may erase its own entry while it is running.
            const Handler handler = it->handler;
            handler(*this);
        }
    }
}

namespace {

// Stands in where the platform has no ad network: nothing ever loads or shows.
class NoInterstitial final : public Interstitial {
public:
    void load(const AdRequest&) override {}
    bool is_loaded() const override { return false; }
    void show() override {}
    void destroy() override {}
};

class NoBanner final : public BannerView {
public:
    void load(const AdRequest&) override {}
    void destroy() override {}
};

// Null is a valid result here, so each caller checks it.
AdNetwork* network(CallSite where = CallSite::here()) {
    return EngineContext::require(where).ads;
}

} // namespace

void Ads::initialise(std::string_view app_id) {
    AdNetwork* ads = network();
    if (ads == nullptr) {
        Log::write("ads: no ad network on this platform");
        return;
    }
    ads->initialise(app_id);
}

std::shared_ptr<Interstitial> Ads::create_interstitial(std::string_view unit_id) {
    AdNetwork* ads = network();
    if (ads == nullptr) {
        return std::make_shared<NoInterstitial>();
    }
    return ads->create_interstitial(unit_id);
}

std::shared_ptr<BannerView> Ads::create_banner(std::string_view unit_id, AdSize size,
                                               AdPosition position) {
    AdNetwork* ads = network();
    if (ads == nullptr) {
        return std::make_shared<NoBanner>();
    }
    return ads->create_banner(unit_id, size, position);
}

} // namespace nm
