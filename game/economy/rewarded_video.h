#pragma once
// The rewarded video the player asks for, on the main menu or in the shop: shown when ready,
// paying coins only when watched to the end.

#include "engine/services/video_ads.h"

#include <string_view>

namespace rewarded_video {

inline constexpr std::string_view kPlacement = "rewardedVideo";
inline constexpr int kReward = 30;

// Skipped: "skipped" in the diagnostic log; finished: "money" + 30; failed: nothing.
void pay(nm::ShowResult result);

} // namespace rewarded_video
