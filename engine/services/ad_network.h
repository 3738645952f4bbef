#pragma once
// The ad network as scripts see it: full-screen interstitials and bottom banners, created for
// an ad-unit identifier and loaded with a request. A platform puts its network in the engine
// context; without one, ads are created but never load.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nm {

// What an ad is asked for with. Ours asks for nothing in particular.
struct AdRequest {};

enum class AdEvent { Loaded, Opening, Closed };
enum class AdSize { Banner }; // the network's standard banner
enum class AdPosition { Bottom };

// A full-screen ad. It loads in the background, is shown at most once, and tells its
// subscribers when it has loaded, opened and closed.
class Interstitial {
public:
    using Handler = std::function<void(Interstitial& sender)>;
    using Subscription = int;

    Interstitial() = default;
    Interstitial(const Interstitial&) = delete;
    Interstitial& operator=(const Interstitial&) = delete;
    virtual ~Interstitial() = default;

    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    // Ignored unless loaded.
    virtual void show() = 0;
    // No further events; a shown ad leaves the screen.
    virtual void destroy() = 0;

    Subscription subscribe(AdEvent event, Handler handler);
    // Unknown or already removed subscriptions are ignored.
    void unsubscribe(Subscription id);

protected:
    // Safe while a handler unsubscribes or drops the last reference to this ad.
    void fire(AdEvent event);

private:
    struct Entry {
        Subscription id;
        AdEvent event;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Subscription next_id_ = 1;
};

// A banner strip; shown once loaded, until destroyed or released.
class BannerView {
public:
    BannerView() = default;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    virtual ~BannerView() = default;

    virtual void load(const AdRequest& request) = 0;
    virtual void destroy() = 0;
};

// What a platform's ad network provides.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialise(std::string_view app_id) = 0;
    virtual std::shared_ptr<Interstitial> create_interstitial(std::string_view unit_id) = 0;
    virtual std::shared_ptr<BannerView> create_banner(std::string_view unit_id, AdSize size,
                                                      AdPosition position) = 0;
};

// The current context's network, as game scripts call it.
class Ads {
public:
    static void initialise(std::string_view app_id);
    static std::shared_ptr<Interstitial> create_interstitial(std::string_view unit_id);
    static std::shared_ptr<BannerView> create_banner(std::string_view unit_id, AdSize size,
                                                     AdPosition position);
};

} // namespace nm
