#pragma once
// The video-ad service on a desktop: the configured placements are ready once initialised (QA
// may say otherwise per placement); a shown video is a full-screen test overlay that counts
// down and can be skipped.

#include "engine/services/desktop_context.h"
#include "engine/services/overlay.h"
#include "engine/services/video_ads.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nm {

class DesktopVideoAds final : public VideoAdService {
public:
    DesktopVideoAds(DesktopContext& context, std::vector<std::string> placements,
                    double video_seconds);

    void initialize(std::string_view game_id, bool test_mode) override;
    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, ResultCallback on_result) override;

    // QA: readiness of a placement from now on, whatever the service would say.
    void set_ready(std::string_view placement, bool ready);
    // QA: the next video (or the one on screen) ends with `result` on the next frame.
    void set_next_result(ShowResult result);
    bool knows(std::string_view placement) const;

    void frame(std::optional<Vec2> press);
    void draw(std::vector<OverlayItem>& out) const;

private:
    struct Playing {
        std::string placement;
        ResultCallback on_result;
        double seconds_left = 0.0;
        std::uint64_t opened_frame = 0;
        std::optional<ShowResult> forced;
    };
    void end(ShowResult result);

    DesktopContext& context_;
    std::vector<std::string> placements_;
    double video_seconds_;
    bool initialised_ = false;
    std::map<std::string, bool, std::less<>> ready_override_;
    std::optional<ShowResult> next_result_;
    std::optional<Playing> playing_;
};

} // namespace nm
