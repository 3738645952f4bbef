/*
 * Plays a test video as a countdown over the whole screen. show checks readiness, claims the modal
 * slot as full screen and stores the callback in playing_; frame then ends the video through a
 * forced result, an automatic answer, a press on Skip or the clock running out, tried in that
 * order. Each of these endings passes through end, which frees the slot before the callback hears
 * the result.
 */
#include "engine/services/desktop_video_ads.h"

#include "engine/core/log.h"
#include "engine/services/overlay_layout.h"

#include <algorithm>

namespace nm {

DesktopVideoAds::DesktopVideoAds(DesktopContext& context, std::vector<std::string> placements,
                                 double video_seconds)
    : context_(context), placements_(std::move(placements)), video_seconds_(video_seconds) {}

void DesktopVideoAds::initialize(std::string_view game_id, bool test_mode) {
    initialised_ = true;
    Log::write("video: initialised for " + std::string(game_id) + (test_mode ? ", test mode" : ""));
}

bool DesktopVideoAds::knows(std::string_view placement) const {
    return std::find(placements_.begin(), placements_.end(), placement) != placements_.end();
}

bool DesktopVideoAds::is_ready(std::string_view placement) const {
    // An override wins in both directions: true makes a placement ready even before initialize or
    // when it is not configured.
    if (auto it = ready_override_.find(placement); it != ready_override_.end()) {
        return it->second;
    }
    return initialised_ && knows(placement);
}

void DesktopVideoAds::set_ready(std::string_view placement, bool ready) {
    ready_override_.insert_or_assign(std::string(placement), ready);
}

void DesktopVideoAds::set_next_result(ShowResult result) {
    if (playing_) {
        playing_->forced = result;
    } else {
        next_result_ = result;
    }
}

void DesktopVideoAds::show(std::string_view placement, ResultCallback on_result) {
    const std::string name(placement);
    const char* refusal = nullptr;
    if (!is_ready(placement)) {
        refusal = "is not ready";
    } else if (!context_.claim_modal(this, true)) {
        refusal = "not shown: another ad is on screen";
    }
    if (refusal != nullptr) {
        Log::write("video: " + name + " " + refusal);
        if (on_result) {
            on_result(ShowResult::Failed);
        }
        return;
    }
    Events::record("video.show " + name);
    Log::write("video: " + name + " shown");
    // A result chosen beforehand is used up by this show; a refused show returns earlier and
    // leaves it for the next one.
    playing_ = Playing{name, std::move(on_result), video_seconds_, context_.frame, next_result_};
    next_result_.reset();
}

void DesktopVideoAds::frame(std::optional<Vec2> press) {
    if (!playing_ || context_.frame <= playing_->opened_frame) {
        return;
    }
    if (playing_->forced) {
        end(*playing_->forced);
    } else if (context_.auto_answer) {
        end(ShowResult::Finished);
    } else if (press && video_layout(context_.screen, playing_->placement, 0.0, 0.0f).hit(*press) ==
                            OverlayAction::Skip) {
        end(ShowResult::Skipped);
    } else {
        playing_->seconds_left -= context_.dt;
        // The margin absorbs rounding left by repeated subtraction, which could otherwise cost one
        // more frame.
        if (playing_->seconds_left <= 1e-6) {
            end(ShowResult::Finished);
        }
    }
}

void DesktopVideoAds::end(ShowResult result) {
    // State is moved out and cleared first, so the callback can start another video from inside
    // its own call.
    Playing done = std::move(*playing_);
    playing_.reset();
    context_.release_modal(this);
    Log::write("video: " + done.placement + " " + std::string(to_string(result)));
    if (done.on_result) {
        done.on_result(result);
    }
}

void DesktopVideoAds::draw(std::vector<OverlayItem>& out) const {
    if (!playing_) {
        return;
    }
    // With 5 seconds in all and 1.25 left, progress is 1 - 0.25 = 0.75; a length of zero skips the
    // division and shows a full bar.
    const float progress = video_seconds_ > 0.0
                               ? static_cast<float>(1.0 - playing_->seconds_left / video_seconds_)
                               : 1.0f;
    const auto layout =
        video_layout(context_.screen, playing_->placement, playing_->seconds_left, progress);
    out.insert(out.end(), layout.items.begin(), layout.items.end());
}

} // namespace nm
