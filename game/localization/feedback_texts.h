#pragma once
// The texts of what the player is told around the run: the captions of the sound cues, the
// map's legend, the goal line of the first-run panel and the labels of the captions and
// vibration settings, in the four languages.

#include <array>
#include <string_view>

struct FeedbackTexts {
    std::string_view code; // the stored "Language" value
    // Captions, by the clip they stand for; spider steps name the side they come from.
    std::string_view gate_closing;
    std::string_view gate_opening;
    std::string_view spider_steps;
    std::array<std::string_view, 4> sides; // ahead, behind, left, right
    std::string_view spider_shriek;
    std::string_view hurt;
    std::string_view zombie;
    std::string_view pickup;
    std::string_view shot;
    // The map's legend: the player, a home, the last room, a teleporter, the deep maze.
    std::array<std::string_view, 5> legend;
    std::string_view goal;
    // Captions: when muted, on, off; vibration: on, off.
    std::array<std::string_view, 3> captions_setting;
    std::array<std::string_view, 2> vibration_setting;
};

// The texts of a stored language code; English for any other value.
const FeedbackTexts& feedback_texts(std::string_view code);
// Every language's, English first.
const std::array<FeedbackTexts, 4>& all_feedback_texts();
