/*
 * Samples a piecewise-linear curve and reads one from JSON. The reader rejects times that don't
 * strictly rise, and evaluate() leans on that order for both its binary search and its division.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace nm {

float Curve::evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // Past the two checks above, time lies strictly between the first and last keys, so there is a
    // key on each side. With keys [0, 0.2] and [0.25, 1], time 0.125 gives 0.2 + 0.8 * 0.125 /
    // 0.25 = 0.6.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

Curve FieldReader<Curve>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.fail("expected a curve: a list of [time, value] pairs, got " + j.dump());
    }
    std::vector<CurveKey> keys;
    for (const auto& k : j) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            ctx.fail("expected a curve key [time, value], got " + k.dump());
        }
        const CurveKey key{k[0].get<float>(), k[1].get<float>()};
        // Compared after rounding to float, since two equal times would make evaluate() divide by
        // zero.
        if (!keys.empty() && key.time <= keys.back().time) {
            ctx.fail("curve keys must come in rising time, got " + k.dump() + " after " +
                     std::to_string(keys.back().time));
        }
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

} // namespace nm
