/*
 * Computes a camera position that sways around its resting place by sampling one repeating curve
 * at two phases, one sideways and one vertical. Setup must run first, as it records the resting
 * place and the curve's period. Each DoHeadBob samples through wave, then advances both phases for
 * the next call.
 */
#include "game/controls/HeadBob.h"

#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

void HeadBob::Setup(nm::Transform& camera, float bobBaseInterval) {
    m_OriginalCameraPosition = camera.local_position();
    m_BobBaseInterval = bobBaseInterval > 0.0f ? bobBaseInterval : 1.0f;
    m_Time = Bobcurve.size() > 1 ? Bobcurve.back().x : 1.0f;
    m_CyclePositionX = m_CyclePositionY = 0.0f;
}

nm::Vec3 HeadBob::DoHeadBob(float speed, float dt) {
    const float x = m_OriginalCameraPosition.x + wave(m_CyclePositionX) * HorizontalBobRange;
    const float y = m_OriginalCameraPosition.y + wave(m_CyclePositionY) * VerticalBobRange;
    // Speed 10 over 0.02 s with an interval of 5 advances x by 0.04; a ratio of 2 moves y by 0.08,
    // so the height runs through two waves per sideways one.
    const float advance = speed * dt / m_BobBaseInterval;
    m_CyclePositionX = std::fmod(m_CyclePositionX + advance, m_Time);
    m_CyclePositionY = std::fmod(m_CyclePositionY + advance * VerticaltoHorizontalRatio, m_Time);
    return {x, y, 0.0f};
}

float HeadBob::wave(float t) const {
    const std::size_t n = Bobcurve.size();
    if (n < 2) {
        return n == 1 ? Bobcurve.front().y : 0.0f;
    }
    t = std::fmod(t, m_Time);
    if (t < 0.0f) {
        t += m_Time;
    }
    std::size_t i = 0;
    // Points must ascend in x. With x at 0, 0.5, 1, 1.5, 2 and t = 1.2 this stops at i = 2; the
    // bound keeps i + 1 a valid index.
    while (i + 2 < n && t > Bobcurve[i + 1].x) {
        ++i;
    }
    // Cubic Hermite between points i and i+1; the wave repeats, so the ends share a slope.
    const auto slope = [&](std::size_t k) {
        // The first and last points are the same moment of the cycle, so the neighbour comes from
        // one further in, shifted by a period: 1.5 - 2 = -0.5 precedes point 0.
        const nm::Vec2 before = k == 0 ? Bobcurve[n - 2] - nm::Vec2(m_Time, 0.0f) : Bobcurve[k - 1];
        const nm::Vec2 after = k == n - 1 ? Bobcurve[1] + nm::Vec2(m_Time, 0.0f) : Bobcurve[k + 1];
        return (after.y - before.y) / (after.x - before.x);
    };
    const nm::Vec2 a = Bobcurve[i];
    const nm::Vec2 b = Bobcurve[i + 1];
    const float h = b.x - a.x;
    const float s = h > 0.0f ? std::clamp((t - a.x) / h, 0.0f, 1.0f) : 0.0f;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.y + (s3 - 2 * s2 + s) * h * slope(i) +
           (-2 * s3 + 3 * s2) * b.y + (s3 - s2) * h * slope(i + 1);
}

HeadBob nm::FieldReader<HeadBob>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected an object of head-bob settings");
    }
    // Keys left out keep HeadBob's defaults, while a misspelled one is reported as a failure.
    HeadBob b;
    for (const auto& [key, value] : j.items()) {
        if (key == "HorizontalBobRange") {
            b.HorizontalBobRange = FieldReader<float>::read(value, ctx);
        } else if (key == "VerticalBobRange") {
            b.VerticalBobRange = FieldReader<float>::read(value, ctx);
        } else if (key == "VerticaltoHorizontalRatio") {
            b.VerticaltoHorizontalRatio = FieldReader<float>::read(value, ctx);
        } else if (key == "Bobcurve") {
            b.Bobcurve = FieldReader<std::vector<nm::Vec2>>::read(value, ctx);
        } else {
            ctx.fail("unknown head-bob setting \"" + key + "\"");
        }
    }
    return b;
}
