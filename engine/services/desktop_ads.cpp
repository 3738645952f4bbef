/*
 * Simulates an ad network on the desktop, with timed loads and ads drawn as overlay items. Scripts
 * own the ads; the network keeps weak references in creation order and reaches them through those.
 * Interstitial calls change state and queue events, which frame() later delivers, while the
 * context supplies the clock, the frame number and the claim that keeps two interstitials from
 * showing together.
 */
#include "engine/services/desktop_ads.h"

#include "engine/core/log.h"
#include "engine/services/overlay_layout.h"
#include "engine/ui/ui.h"

namespace nm {

class DesktopAdNetwork::DesktopInterstitial final : public Interstitial {
public:
    DesktopInterstitial(DesktopAdNetwork& network, std::string unit)
        : network_(network), unit_(std::move(unit)) {}
    // Gives up the screen if the script drops the ad while it is showing. This uses the network,
    // which must therefore outlive its ads.
    ~DesktopInterstitial() override { network_.context_.release_modal(this); }

    void load(const AdRequest& /*request*/) override {
        if (destroyed_) {
            return;
        }
        loaded_ = false;
        // Loading again restarts the wait. With now at 10 and a load time of 2, the ad is ready in
        // the first frame at about 12 or later.
        load_at_ = network_.context_.now + network_.load_seconds_;
    }
    bool is_loaded() const override { return loaded_ && !destroyed_; }
    void show() override {
        if (!is_loaded() || showing_) {
            return;
        }
        // A refused claim leaves loaded_ set, so the script can try show() again later.
        if (!network_.context_.claim_modal(this, true)) {
            Log::write("ads: interstitial " + unit_ + " not shown: another ad is on screen");
            return;
        }
        // One load pays for one showing; another needs a new load().
        loaded_ = false;
        showing_ = true;
        opened_frame_ = network_.context_.frame;
        Events::record("interstitial.show");
        Log::write("ads: interstitial " + unit_ + " shown");
        due_.push_back(AdEvent::Opening);
    }
    // Final: load() does nothing afterwards, and events still queued are dropped.
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
        load_at_.reset();
        showing_ = false;
        due_.clear();
        network_.context_.release_modal(this);
    }

    // Overrides the timer, cancelling any pending load. Loaded is queued only on a change from not
    // loaded to loaded, so repeating the call does not announce it twice.
    void set_loaded(bool loaded) {
        load_at_.reset();
        if (loaded && !loaded_) {
            due_.push_back(AdEvent::Loaded);
        }
        loaded_ = loaded;
    }

    void frame(std::optional<Vec2> press) {
        const DesktopContext& ctx = network_.context_;
        // Closing waits for a later frame than the one that opened the ad, so the press that led
        // to show() cannot also close it.
        if (showing_ && ctx.frame > opened_frame_) {
            const bool close =
                ctx.auto_answer || (press && interstitial_layout(ctx.screen, unit_).hit(*press) ==
                                                 OverlayAction::Close);
            if (close) {
                showing_ = false;
                // Released before Closed is delivered, so a handler for it can show another ad at
                // once.
                network_.context_.release_modal(this);
                Log::write("ads: interstitial " + unit_ + " closed");
                due_.push_back(AdEvent::Closed);
            }
        }
        // The margin absorbs rounding in the clock: with a load due at 2.0, a now of 1.9999995
        // already counts.
        if (load_at_ && ctx.now + 1e-6 >= *load_at_) {
            load_at_.reset();
            loaded_ = true;
            Log::write("ads: interstitial " + unit_ + " loaded");
            due_.push_back(AdEvent::Loaded);
        }
        std::vector<AdEvent> due;
        // Handlers may queue more events or clear due_, so the loop runs over its own list. A
        // Loaded handler that calls show() thus gets Opening in the next frame.
        due.swap(due_);
        for (AdEvent e : due) {
            // Checked for each event, as an earlier handler may have destroyed the ad.
            if (!destroyed_) {
                fire(e);
            }
        }
    }

    bool destroyed() const { return destroyed_; }
    bool showing() const { return showing_; }
    const std::string& unit() const { return unit_; }

private:
    DesktopAdNetwork& network_;
    std::string unit_;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool showing_ = false;
    // Empty while no load is pending.
    std::optional<double> load_at_;
    std::uint64_t opened_frame_ = 0;
    std::vector<AdEvent> due_;
};

class DesktopAdNetwork::DesktopBanner final : public BannerView {
public:
    explicit DesktopBanner(std::string unit) : unit_(std::move(unit)) {}

    void load(const AdRequest& /*request*/) override {
        // Recorded even for a destroyed banner, which then stays unloaded. Otherwise a banner
        // loads at once, without the interstitials' delay.
        Events::record("banner.request");
        if (!destroyed_) {
            loaded_ = true;
            Log::write("ads: banner " + unit_ + " loaded");
        }
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

    bool shown() const { return loaded_; }
    const std::string& unit() const { return unit_; }

private:
    std::string unit_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

DesktopAdNetwork::DesktopAdNetwork(DesktopContext& context, double load_seconds)
    : context_(context), load_seconds_(load_seconds) {}

void DesktopAdNetwork::initialise(std::string_view app_id) {
    Log::write("ads: initialised for " + std::string(app_id));
}

std::shared_ptr<Interstitial> DesktopAdNetwork::create_interstitial(std::string_view unit_id) {
    auto ad = std::make_shared<DesktopInterstitial>(*this, std::string(unit_id));
    // Held weakly, so the ad goes away when the script lets go of it.
    interstitials_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> DesktopAdNetwork::create_banner(std::string_view unit_id,
                                                            AdSize /*size*/,
                                                            AdPosition /*position*/) {
    // One size and one position exist on the desktop: the standard strip at the bottom.
    auto banner = std::make_shared<DesktopBanner>(std::string(unit_id));
    banners_.push_back(banner);
    return banner;
}

std::vector<std::shared_ptr<DesktopAdNetwork::DesktopInterstitial>>
DesktopAdNetwork::live_interstitials() {
    // Expired entries are removed for good; destroyed ads that a script still holds are only left
    // out of the result.
    std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
    std::vector<std::shared_ptr<DesktopInterstitial>> out;
    for (const auto& w : interstitials_) {
        if (auto ad = w.lock(); ad && !ad->destroyed()) {
            out.push_back(std::move(ad));
        }
    }
    return out;
}

bool DesktopAdNetwork::set_current_loaded(bool loaded) {
    const auto live = live_interstitials();
    if (live.empty()) {
        return false;
    }
    // The last entry is the most recently created ad that is still live.
    live.back()->set_loaded(loaded);
    return true;
}

void DesktopAdNetwork::frame(std::optional<Vec2> press) {
    // Held here, an ad survives a handler that drops the script's last reference to it.
    for (const auto& ad : live_interstitials()) {
        ad->frame(press);
    }
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
}

std::shared_ptr<DesktopAdNetwork::DesktopBanner> DesktopAdNetwork::shown_banner() const {
    // Banners share one spot, so the newest shown one is the one seen.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        // Destroying the newest banner brings back an older one that is still loaded: with A then
        // B loaded, destroying B shows A.
        if (auto b = it->lock(); b && b->shown()) {
            return b;
        }
    }
    return nullptr;
}

std::optional<OverlayItem> DesktopAdNetwork::banner_strip() const {
    if (shown_banner() == nullptr) {
        return std::nullopt;
    }
    return banner_area(Ui::screen_size(), Ui::safe_area());
}

// Appends to out without clearing it, the banner's items ahead of any interstitial's.
void DesktopAdNetwork::draw(std::vector<OverlayItem>& out) const {
    if (const auto b = shown_banner()) {
        const auto items = banner_layout(Ui::screen_size(), Ui::safe_area(), b->unit());
        out.insert(out.end(), items.begin(), items.end());
    }
    for (const auto& w : interstitials_) {
        if (auto ad = w.lock(); ad && ad->showing()) {
            const auto layout = interstitial_layout(context_.screen, ad->unit());
            out.insert(out.end(), layout.items.begin(), layout.items.end());
        }
    }
}

} // namespace nm
