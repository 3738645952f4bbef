#include "engine/services/video_ads.h"

#include "engine/core/log.h"

namespace nm {

namespace {
VideoAdService* g_service = nullptr;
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
    return "failed";
}

void VideoAds::install(VideoAdService* service) {
    g_service = service;
}

void VideoAds::initialize(std::string_view game_id, bool test_mode) {
    if (g_service == nullptr) {
        Log::write("video: no video-ad service on this platform");
        return;
    }
    g_service->initialize(game_id, test_mode);
}

bool VideoAds::is_ready(std::string_view placement) {
    return g_service != nullptr && g_service->is_ready(placement);
}

void VideoAds::show(std::string_view placement) {
    show(placement, {});
}

void VideoAds::show(std::string_view placement, VideoAdService::ResultCallback on_result) {
    if (g_service == nullptr) {
        Log::write("video: no video-ad service for \"" + std::string(placement) + "\"");
        return;
    }
    g_service->show(placement, std::move(on_result));
}

} // namespace nm
