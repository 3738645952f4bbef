/*
 * Keeps an interstitial loaded ahead of use and puts a banner at the bottom of the screen. On
 * start, empty identifiers are filled in, the ad service is initialised, and then both ads are
 * requested. Closing the interstitial drops its subscriptions and loads a replacement, so the
 * cycle repeats while the component lives. The noads flag is read at each banner request and each
 * show, so a change to it takes effect at the next such call.
 */
#include "game/economy/AdmobController.h"

#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/state/product_settings.h"

NM_REGISTER(AdmobController, [](auto& t) {
    t.field("appId", &AdmobController::appId)
        .field("intersitionalId", &AdmobController::intersitionalId)
        .field("bannerId", &AdmobController::bannerId)
        .handler("RequestBannerAd", &AdmobController::RequestBannerAd)
        .handler("DestroyIntersitional", &AdmobController::DestroyIntersitional)
        .handler("DestroyBanner", &AdmobController::DestroyBanner);
});

// The ad references and subscription ids stay behind because the callbacks capture the source's
// this; a copy sharing them would detach the source's handlers when it is destroyed.
AdmobController::AdmobController(const AdmobController& other)
    : nm::Behaviour(other), appId(other.appId), intersitionalId(other.intersitionalId),
      bannerId(other.bannerId) {}

void AdmobController::start() {
    // Each identifier falls back on its own, so a scene may set just bannerId and take the other
    // two from the settings.
    if (appId.empty() || intersitionalId.empty() || bannerId.empty()) {
        const ProductSettings& s = ProductSettings::current();
        if (appId.empty()) {
            appId = s.ad_app_id;
        }
        if (intersitionalId.empty()) {
            intersitionalId = s.interstitial_unit;
        }
        if (bannerId.empty()) {
            bannerId = s.banner_unit;
        }
    }
    nm::Ads::initialise(appId);
    // Loaded whatever "noads" says; it is simply never shown to an ad-free player.
    RequestConfigurationAd();
    RequestBannerAd();
}

void AdmobController::on_destroy() {
    DestroyIntersitional();
    unsubscribe_handlers();
}

void AdmobController::RequestBannerAd() {
    if (nm::Prefs::get_int(keys::noads) == 1) {
        return;
    }
    // A later request replaces the reference; the earlier banner is not destroyed here.
    banner = nm::Ads::create_banner(bannerId, nm::AdSize::Banner, nm::AdPosition::Bottom);
    banner->load(AdRequestBannerBuild());
}

bool AdmobController::showIntersitionalAd() {
    if (intersitional == nullptr || !intersitional->is_loaded()) {
        return false;
    }
    if (nm::Prefs::get_int(keys::noads) != 1) {
        intersitional->show();
    }
    return true;
}

void AdmobController::DestroyIntersitional() {
    if (intersitional != nullptr) {
        intersitional->destroy();
    }
}

void AdmobController::DestroyBanner() {
    if (banner != nullptr) {
        banner->destroy();
    }
}

void AdmobController::RequestConfigurationAd() {
    intersitional = nm::Ads::create_interstitial(intersitionalId);
    intersitional->load(AdRequestBuild());
    // The ids are kept so that unsubscribe_handlers can detach these lambdas, which capture this
    // and must not be called after the component is gone.
    subscriptions_ = {
        intersitional->subscribe(nm::AdEvent::Loaded,
                                 [this](nm::Interstitial& s) { HandleOnAdLoaded(s); }),
        intersitional->subscribe(nm::AdEvent::Opening,
                                 [this](nm::Interstitial& s) { HandleOnAdOpening(s); }),
        intersitional->subscribe(nm::AdEvent::Closed,
                                 [this](nm::Interstitial& s) { HandleOnAdClosed(s); }),
    };
}

nm::AdRequest AdmobController::AdRequestBuild() const {
    return {};
}

nm::AdRequest AdmobController::AdRequestBannerBuild() const {
    return {};
}

void AdmobController::HandleOnAdLoaded(nm::Interstitial& /*sender*/) {}

void AdmobController::HandleOnAdOpening(nm::Interstitial& /*sender*/) {}

void AdmobController::HandleOnAdClosed(nm::Interstitial& /*sender*/) {
    // Runs before the new request because that call overwrites both intersitional and
    // subscriptions_; run afterwards, it would strip the handlers from the new ad.
    unsubscribe_handlers();
    // A fresh interstitial loads for the next occasion.
    RequestConfigurationAd();
}

void AdmobController::unsubscribe_handlers() {
    if (intersitional != nullptr) {
        for (nm::Interstitial::Subscription id : subscriptions_) {
            intersitional->unsubscribe(id);
        }
    }
    // Emptied so that a second call finds nothing to detach.
    subscriptions_.clear();
}
