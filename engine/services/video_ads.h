#pragma once
// The video-ad service as scripts see it: full-screen videos addressed by placement name, each
// shown only once the service says it is ready, optionally reporting how it ended.

#include <functional>
#include <string>
#include <string_view>

namespace nm {

enum class ShowResult { Failed, Skipped, Finished };
std::string_view to_string(ShowResult r);

// What a platform's video-ad service provides.
class VideoAdService {
public:
    using ResultCallback = std::function<void(ShowResult)>;

    virtual ~VideoAdService() = default;
    virtual void initialize(std::string_view game_id, bool test_mode) = 0;
    virtual bool is_ready(std::string_view placement) const = 0;
    // The callback may be empty; it runs once, after the video has left the screen.
    virtual void show(std::string_view placement, ResultCallback on_result) = 0;
};

// The current context's service, as game scripts call it. Without one nothing is ever ready.
class VideoAds {
public:
    static void initialize(std::string_view game_id, bool test_mode);
    static bool is_ready(std::string_view placement);
    static void show(std::string_view placement);
    static void show(std::string_view placement, VideoAdService::ResultCallback on_result);
};

} // namespace nm
