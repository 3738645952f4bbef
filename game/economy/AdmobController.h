#pragma once
// Drives the ad network's ads of a scene: preloads an interstitial for the scripts that show
// one, and puts up the bottom banner unless the ad-free option is owned.

#include "engine/core/component.h"
#include "engine/services/ad_network.h"

#include <memory>
#include <string>
#include <vector>

class AdmobController : public nm::Behaviour {
public:
    AdmobController() = default;
    // A copy takes the settings only; it requests ads of its own when it starts.
    AdmobController(const AdmobController& other);

    std::shared_ptr<nm::Interstitial> intersitional;
    std::shared_ptr<nm::BannerView> banner;
    // Settings; left empty in a scene, they come from the product settings.
    std::string appId;
    std::string intersitionalId;
    std::string bannerId;

    void RequestBannerAd();
    // False when no interstitial is loaded; true once one is loaded, shown only without the
    // ad-free option.
    bool showIntersitionalAd();
    void DestroyIntersitional();
    void DestroyBanner();

private:
    void start() override;
    void on_destroy() override;

    void RequestConfigurationAd();
    nm::AdRequest AdRequestBuild() const;
    nm::AdRequest AdRequestBannerBuild() const;
    void HandleOnAdLoaded(nm::Interstitial& sender);
    void HandleOnAdOpening(nm::Interstitial& sender);
    void HandleOnAdClosed(nm::Interstitial& sender);
    void unsubscribe_handlers();

    std::vector<nm::Interstitial::Subscription> subscriptions_;
};
