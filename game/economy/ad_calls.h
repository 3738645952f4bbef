#pragma once
// The ad calls that several screens make the same way.

#include "engine/services/video_ads.h"

#include <string>

class AdmobController;

namespace ad_calls {

inline constexpr int kRewardCoins = 30;

// Starts the video-ad service with a scene's game identifier or, left empty, the product
// settings' one. Every scene that shows videos starts it here. Test mode is always off: a
// released game started in test mode is served test videos that pay nothing, and two starts
// with different modes in one scene would leave the mode to whichever script came last.
void initialise_video_ads(const std::string& game_id);

// A screen's opening ad: "video" when it is ready, else the interstitial; none for an
// ad-free player.
void show_opening_ad(AdmobController* admob);
// A rewarded video's end: finished pays the coins, skipped is logged, failed pays nothing.
void pay_for_rewarded_video(nm::ShowResult result);
// Shows "rewardedVideo" when it is ready, paying through pay_for_rewarded_video.
void offer_rewarded_video(void (*on_result)(nm::ShowResult));

} // namespace ad_calls
