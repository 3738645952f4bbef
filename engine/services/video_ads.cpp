/*
 * Forwards the scripts' static video calls to the service in the current engine context, which is
 * looked up again on each call, so nothing is cached here. Without one, is_ready answers false,
 * while initialize and show write a log line and return.
 */
#include "engine/services/video_ads.h"

#include "engine/core/engine_context.h"
#include "engine/core/log.h"

namespace nm {

namespace {
VideoAdService* service(CallSite where = CallSite::here()) {
    return EngineContext::require(where).video_ads;
}
} // namespace

std::string_view to_string(ShowResult r) {
    switch (r) {
    case ShowResult::Failed:
        return "failed";
    case ShowResult::Skipped:
        return "skipped";
    case ShowResult::Finished:
        return "finished";
    }
    // Reached only by a value outside the enumerators.
    return "failed";
}

void VideoAds::initialize(std::string_view game_id, bool test_mode) {
    VideoAdService* videos = service();
    if (videos == nullptr) {
        Log::write("video: no video-ad service on this platform");
        return;
    }
    videos->initialize(game_id, test_mode);
}

bool VideoAds::is_ready(std::string_view placement) {
    const VideoAdService* videos = service();
    return videos != nullptr && videos->is_ready(placement);
}

void VideoAds::show(std::string_view placement) {
    show(placement, {});
}

void VideoAds::show(std::string_view placement, VideoAdService::ResultCallback on_result) {
    VideoAdService* videos = service();
    // Without a service the callback is dropped and never runs, so callers cannot count on getting
    // a result.
    if (videos == nullptr) {
        Log::write("video: no video-ad service for \"" + std::string(placement) + "\"");
        return;
    }
    videos->show(placement, std::move(on_result));
}

} // namespace nm
