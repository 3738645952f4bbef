#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nm {

// A mono 16-bit sound held in memory: what the game plays, whether synthesised or loaded.
struct Clip {
    std::string name;
    int sample_rate = 44100;
    std::vector<std::int16_t> samples; // mono
};

// The loudest sample any synthesised clip reaches: -1 dBFS.
inline constexpr double kMaxPeakDbfs = -1.0;

// How loud a clip is made: the RMS of its loudest 50 ms, in dBFS. Cues (what tells the player
// something happened) share one level, so none drowns another; the sounds of the player's own
// body and the buttons sit under them, and the music under everything.
inline constexpr double kCueLoudnessDbfs = -12.0;
inline constexpr double kSoftLoudnessDbfs = -17.0;
inline constexpr double kMusicLoudnessDbfs = -22.0;

// Every sound the game uses, made here from oscillators and seeded noise so that the build
// needs no sound files and each run gives the same bytes. Names: "footstep1".."footstep4",
// "jump", "land", "pickup", "shot", "spider", "purchase", "click", "gate" (closing),
// "gate_open", "hurt", "scare" (a zombie's touch), "spider_steps", then the music,
// "menu_music" (a seamless loop).
std::vector<Clip> synthesise_clips();
// The names synthesise_clips() gives, in its order, without the work of making them.
const std::vector<std::string>& clip_names();

// The same clips in two parts: the effects, quick to make, and the music, most of the work,
// which a player can wait a moment for.
enum class ClipKind { Effect, Music };
std::vector<Clip> synthesise_clips(ClipKind kind);

} // namespace nm
