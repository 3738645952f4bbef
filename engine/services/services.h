#pragma once
// The desktop's platform services in one frame-loop part: it owns the ad network, the video-ad
// service and the store, puts them in the current engine context for scripts, runs their timers
// on unscaled time and lets their modal overlays take the pointer. The renderer draws
// Services::overlay() over everything.

#include "engine/core/engine_context.h"
#include "engine/core/subsystem.h"
#include "engine/services/desktop_ads.h"
#include "engine/services/desktop_context.h"
#include "engine/services/desktop_purchases.h"
#include "engine/services/desktop_video_ads.h"
#include "engine/services/overlay.h"

#include <filesystem>
#include <string>
#include <vector>

namespace nm {

class ServicesSystem final : public Subsystem {
public:
    struct Options {
        double interstitial_load_seconds = 1.0;
        double video_seconds = 5.0;
        // Headless runs: modal overlays answer themselves on the next frame.
        bool auto_answer = false;
        std::vector<std::string> placements{"video", "baner", "rewardedVideo"};
        std::vector<Product> products; // the store's listings; others show their identifier
        Vec2 screen_size{1280.0f, 720.0f};
        std::filesystem::path purchase_record; // the store's record of the account; empty: none
    };

    // Joins the current context, with its services, for scripts and QA; one may be there at a
    // time. It must outlive the runtime's scenes, whose scripts hold its ads.
    explicit ServicesSystem(Options options);
    ServicesSystem(const ServicesSystem&) = delete;
    ServicesSystem& operator=(const ServicesSystem&) = delete;
    ~ServicesSystem() override;

    // The current context's, or null.
    static ServicesSystem* current(CallSite where = CallSite::here());

    // Reads this frame's pointer press, then runs the services' timers and buttons.
    void begin_frame() override;

    // What to draw over everything, laid out for `screen_size` (which later presses are tested
    // against).
    std::vector<OverlayItem> overlay(Vec2 screen_size);
    // A modal overlay is open, or a press on one was taken this frame.
    bool modal_open() const { return context_.modal_open() || press_taken_; }

    DesktopAdNetwork& ads() { return ads_; }
    DesktopVideoAds& videos() { return videos_; }
    DesktopPurchases& purchases() { return purchases_; }

private:
    DesktopContext context_;
    DesktopAdNetwork ads_;
    DesktopVideoAds videos_;
    DesktopPurchases purchases_;
    ContextSlot<ServicesSystem> joined_{*this, &EngineContext::services};
    ContextSlot<AdNetwork> ads_joined_{ads_, &EngineContext::ads};
    ContextSlot<VideoAdService> videos_joined_{videos_, &EngineContext::video_ads};
    ContextSlot<PurchaseService> purchases_joined_{purchases_, &EngineContext::purchases};
    bool press_taken_ = false;
};

// The overlays as the renderer and the interface see them; empty and false when the current
// context has no services.
class Services {
public:
    static std::vector<OverlayItem> overlay(Vec2 screen_size);
    // While true the interface routes no pointer input: the overlay has it.
    static bool modal_open();
};

} // namespace nm
