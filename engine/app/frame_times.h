#pragma once
// What the frames of a run cost on this machine, for --frame-stats: each frame's work is timed
// (not the wait for the display), the drawing apart from the rest, and after the warm-up frames
// the median and the 95th percentile of both are reported.

#include <chrono>
#include <string>
#include <vector>

namespace nm {

class FrameTimes {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameTimes(int warm_up) : warm_up_(warm_up) {}

    // Around one whole frame.
    void begin_frame() { start_ = Clock::now(); }
    void end_frame();
    // Around the drawing inside it, when there is a window to draw in.
    void begin_render() {
        drawn_ = true;
        render_start_ = Clock::now();
    }
    void end_render() { render_ += Clock::now() - render_start_; }

    // One line: the frames counted, then the simulation (update, fixed steps, physics) and,
    // when a window drew them, the rendering, in milliseconds.
    std::string report() const;

private:
    int warm_up_;
    int seen_ = 0;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point render_start_;
    Clock::duration render_{};
    std::vector<double> simulation_ms_;
    std::vector<double> render_ms_;
};

} // namespace nm
