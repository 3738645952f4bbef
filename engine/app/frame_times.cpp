/*
 * Turns the timings of a run's frames into millisecond samples and sums them up in one line of
 * text. end_frame splits a frame into its drawing, gathered between begin_render and end_render,
 * and the rest, so begin_frame must come before both. Frames within the warm-up leave no sample.
 */
#include "engine/app/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nm {

namespace {

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which the fraction q of the samples lie (nearest rank).
double quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0.0;
    }
    // With 10 samples and q 0.95 the rank is ceil(9.5) = 10, so index 9, the largest; q 0.5 gives
    // index 4.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    const std::size_t i = std::clamp<std::size_t>(rank, 1, v.size()) - 1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

} // namespace

void FrameTimes::end_frame() {
    const Clock::duration whole = Clock::now() - start_;
    const Clock::duration render = render_;
    // Cleared before the warm-up return, or the skipped frames' drawing would count in the first
    // one kept.
    render_ = {};
    if (++seen_ <= warm_up_) {
        return;
    }
    simulation_ms_.push_back(ms(whole - render));
    if (drawn_) {
        render_ms_.push_back(ms(render));
    }
}

std::string FrameTimes::report() const {
    char line[200];
    int n = std::snprintf(line, sizeof line,
                          "frame-stats: %zu frames after %d warm-up: update+physics median "
                          "%.3f ms p95 %.3f ms",
                          simulation_ms_.size(), warm_up_, quantile(simulation_ms_, 0.5),
                          quantile(simulation_ms_, 0.95));
    if (drawn_ && n > 0 && static_cast<std::size_t>(n) < sizeof line) {
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                      "; render median %.3f ms p95 %.3f ms", quantile(render_ms_, 0.5),
                      quantile(render_ms_, 0.95));
    }
    return line;
}

} // namespace nm
