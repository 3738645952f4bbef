#pragma once
// The ad network on a desktop: an interstitial loads a set time after its request and shows a
// full-screen test ad with a close button; a loaded banner shows a labelled test strip at the
// bottom. The network must outlive the ads it created.

#include "engine/services/ad_network.h"
#include "engine/services/desktop_context.h"
#include "engine/services/overlay.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nm {

class DesktopAdNetwork final : public AdNetwork {
public:
    DesktopAdNetwork(DesktopContext& context, double load_seconds);

    void initialise(std::string_view app_id) override;
    std::shared_ptr<Interstitial> create_interstitial(std::string_view unit_id) override;
    std::shared_ptr<BannerView> create_banner(std::string_view unit_id, AdSize size,
                                              AdPosition position) override;

    // QA: the newest interstitial that is not destroyed becomes loaded (or not) now. False when
    // there is none.
    bool set_current_loaded(bool loaded);
    // Load timers, the close button and event delivery; `press` is this frame's new pointer
    // press, if any.
    void frame(std::optional<Vec2> press);
    void draw(std::vector<OverlayItem>& out) const;
    // The strip of the banner on screen now, if one shows.
    std::optional<OverlayItem> banner_strip() const;

private:
    class DesktopInterstitial;
    class DesktopBanner;

    std::vector<std::shared_ptr<DesktopInterstitial>> live_interstitials();
    std::shared_ptr<DesktopBanner> shown_banner() const;

    DesktopContext& context_;
    double load_seconds_;
    std::vector<std::weak_ptr<DesktopInterstitial>> interstitials_;
    std::vector<std::weak_ptr<DesktopBanner>> banners_;
};

} // namespace nm
