#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace nm {
namespace {

const std::vector<Clip>& clips() {
    // A function-local static is built on the first call, so the references handed out stay valid
    // for the whole run.
    static const std::vector<Clip> all = synthesise_clips();
    return all;
}

const Clip& clip(const std::string& name) {
    const auto it =
        std::find_if(clips().begin(), clips().end(), [&](const Clip& c) { return c.name == name; });
    EXPECT_NE(it, clips().end()) << name;
    return *it;
}

int peak(const Clip& c) {
    int p = 0;
    for (std::int16_t s : c.samples) {
        // Widened to int before abs, so that -32768 gives 32768, which a 16-bit value cannot hold.
        p = std::max(p, std::abs(static_cast<int>(s)));
    }
    return p;
}

double seconds(const Clip& c) {
    return static_cast<double>(c.samples.size()) / c.sample_rate;
}

// What a clip is for sets how loud it is: a cue tells the player something happened; a soft
// sound is the player's own body or a button; music plays under everything.
enum class Level { Cue, Soft, Music };

struct Expected {
    double min_seconds;
    double max_seconds;
    Level level;
};

const std::map<std::string, Expected> kExpected = {
    {"footstep1", {0.1, 0.3, Level::Soft}},   {"footstep2", {0.1, 0.3, Level::Soft}},
    {"footstep3", {0.1, 0.3, Level::Soft}},   {"footstep4", {0.1, 0.3, Level::Soft}},
    {"jump", {0.2, 0.5, Level::Soft}},        {"land", {0.2, 0.5, Level::Soft}},
    {"pickup", {0.3, 0.7, Level::Cue}},       {"shot", {0.2, 0.5, Level::Cue}},
    {"spider", {0.5, 1.2, Level::Cue}},       {"purchase", {0.5, 1.2, Level::Cue}},
    {"click", {0.02, 0.1, Level::Soft}},      {"menu_music", {15.5, 16.5, Level::Music}},
    {"gate", {1.0, 2.0, Level::Cue}},         {"gate_open", {1.0, 2.0, Level::Cue}},
    {"hurt", {0.2, 0.6, Level::Cue}},         {"scare", {0.5, 1.2, Level::Cue}},
    {"spider_steps", {0.4, 1.0, Level::Cue}},
};

// Measured here on the samples as played: the RMS of the loudest 50 ms, in dBFS.
double loudness_dbfs(const Clip& c) {
    const auto window = static_cast<std::size_t>(c.sample_rate / 20);
    std::vector<double> energy(c.samples.size() + 1, 0.0);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double x = c.samples[i] / 32768.0;
        energy[i + 1] = energy[i] + x * x;
    }
    double loudest = 0.0;
    for (std::size_t end = std::min(window, c.samples.size()); end <= c.samples.size(); ++end) {
        const std::size_t start = end >= window ? end - window : 0;
        loudest = std::max(loudest, (energy[end] - energy[start]) / static_cast<double>(window));
    }
    return 10.0 * std::log10(loudest);
}

double peak_dbfs(const Clip& c) {
    return 20.0 * std::log10(peak(c) / 32768.0);
}

TEST(Synth, MakesExactlyTheGameClipsAndTheSameBytesEachTime) {
    std::vector<std::string> names;
    names.reserve(clips().size());
    for (const Clip& c : clips()) {
        names.push_back(c.name);
    }
    std::vector<std::string> expected;
    expected.reserve(kExpected.size());
    // A map iterates in key order, so this list comes out sorted. That is why names is sorted too,
    // but not before its own order has been compared with clip_names().
    for (const auto& [name, range] : kExpected) {
        expected.push_back(name);
    }
    // The cheap name list matches what synthesis makes, in order.
    EXPECT_EQ(names, clip_names());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    const std::vector<Clip> again = synthesise_clips();
    ASSERT_EQ(again.size(), clips().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].samples, clips()[i].samples) << again[i].name;
    }
}

TEST(Synth, EachClipHasItsLengthAndASafeLevel) {
    const int max_peak = static_cast<int>(std::pow(10.0, kMaxPeakDbfs / 20.0) * 32768.0);
    // Decibels become a sample value through 10^(dB/20) of full scale: -20 dB is 0.1 * 32768, cut
    // to 3276.
    const int quietest_peak = static_cast<int>(std::pow(10.0, -20.0 / 20.0) * 32768.0);
    for (const Clip& c : clips()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.samples.empty());
        EXPECT_EQ(c.sample_rate, 44100);
        const Expected& range = kExpected.at(c.name);
        EXPECT_GE(seconds(c), range.min_seconds);
        EXPECT_LE(seconds(c), range.max_seconds);
        EXPECT_LE(peak(c), max_peak);
        EXPECT_GE(peak(c), quietest_peak);

        const double mean = std::accumulate(c.samples.begin(), c.samples.end(), 0.0) /
                            static_cast<double>(c.samples.size());
        // The mean may stray by 0.2 % of full scale, about 65 sample steps either way.
        EXPECT_LT(std::abs(mean), 0.002 * 32768.0) << "DC offset";
    }
}

TEST(Synth, OneShotsStartAndEndSilently) {
    for (const Clip& c : clips()) {
        if (c.name == "menu_music") {
            continue;
        }
        SCOPED_TRACE(c.name);
        EXPECT_LE(std::abs(c.samples.front()), 1);
        EXPECT_LE(std::abs(c.samples.back()), 1);
        // A ramp, not a jump, just inside either end.
        const int near_edge = peak(c) / 4;
        // Sample 10 lies about 0.23 ms in at 44100 Hz. Even the shortest length allowed, 0.02 s,
        // has 882 samples, so both indices exist.
        EXPECT_LT(std::abs(c.samples[10]), near_edge);
        EXPECT_LT(std::abs(c.samples[c.samples.size() - 11]), near_edge);
    }
}

// Correlation over the common length: variants of one sound must still not be copies.
double correlation(const Clip& a, const Clip& b) {
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a.samples[i]) * b.samples[i];
        aa += static_cast<double>(a.samples[i]) * a.samples[i];
        bb += static_cast<double>(b.samples[i]) * b.samples[i];
    }
    // Dividing by both energies takes loudness out of the result: a clip and a scaled copy of it
    // give 1, and an inverted copy gives -1, hence the abs in the caller.
    return ab / std::sqrt(aa * bb);
}

TEST(Synth, ClipsDifferFromEachOther) {
    for (std::size_t i = 0; i < clips().size(); ++i) {
        for (std::size_t j = i + 1; j < clips().size(); ++j) {
            EXPECT_LT(std::abs(correlation(clips()[i], clips()[j])), 0.9)
                << clips()[i].name << " vs " << clips()[j].name;
        }
    }
}

TEST(Synth, MenuMusicLoopsWithoutAJump) {
    const std::vector<std::int16_t>& s = clip("menu_music").samples;
    int largest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Both samples are promoted to int before the subtraction, so a full-range swing does not
        // overflow.
        largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    }
    const int join = std::abs(s.front() - s.back());
    EXPECT_LE(join, largest_step);
    // The step across the join also matches its neighbours', as in the middle of a note.
    const int before = std::abs(s[s.size() - 1] - s[s.size() - 2]);
    const int after = std::abs(s[1] - s[0]);
    EXPECT_LE(join, 2 * std::max(before, after) + 8);
    // Notes ring across the join: it is not faded to silence to hide a seam.
    const Clip& music = clip("menu_music");
    // The music is about 16 s long, so one part in 160 is about 0.1 s.
    const std::size_t edge = s.size() / 160; // 0.1 s
    const auto loudest = [](auto first, auto last) {
        return std::abs(*std::max_element(
            first, last, [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); }));
    };
    EXPECT_GT(loudest(s.begin(), s.begin() + edge), peak(music) / 4);
    EXPECT_GT(loudest(s.end() - edge, s.end()), peak(music) / 4);
}

// Levels that hold as a player hears them: nothing clips, every cue is within 3 dB of the
// others so none drowns another or goes unheard, the body's and the buttons' sounds sit under
// the cues, and the music is well under all of them.
TEST(Synth, CuesShareOneLevelAndTheMusicStaysUnderThem) {
    std::map<Level, std::pair<double, double>> range; // quietest, loudest
    for (const Clip& c : clips()) {
        SCOPED_TRACE(c.name);
        const Level level = kExpected.at(c.name).level;
        const double loud = loudness_dbfs(c);
        EXPECT_LE(peak_dbfs(c), kMaxPeakDbfs + 0.01) << "clips";
        // Room between the loudest moment and the peak: a sound squashed flat would have none.
        EXPECT_GE(peak_dbfs(c) - loud, 3.0) << "squashed";
        auto [it, first] = range.try_emplace(level, loud, loud);
        it->second.first = std::min(it->second.first, loud);
        it->second.second = std::max(it->second.second, loud);
    }
    const auto& cues = range.at(Level::Cue);
    const auto& soft = range.at(Level::Soft);
    const auto& music = range.at(Level::Music);
    EXPECT_LE(cues.second - cues.first, 3.0)
        << "cues from " << cues.first << " to " << cues.second << " dBFS";
    EXPECT_GE(cues.first, -15.0) << "the quietest cue is hard to hear";
    EXPECT_LE(soft.second - soft.first, 3.0);
    EXPECT_GE(cues.first - soft.second, 3.0) << "a footstep as loud as a warning";
    EXPECT_GE(cues.first - music.second, 8.0) << "the music covers the cues";
}

} // namespace
} // namespace nm
