#pragma once
// A value that changes along a line of keys, such as a light's strength over a day. Between
// keys it runs straight from one to the next; before the first and after the last it holds.
//
//   "SunCurve": [[0, 0.2], [0.25, 1], [0.5, 0.2], [0.6, 0]]   (time, value), times rising

#include "engine/core/registry.h"

#include <vector>

namespace nm {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

class Curve {
public:
    Curve() = default;
    // Keys in rising time; an empty curve reads 0 everywhere.
    explicit Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}

    float evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
};

// Scene files write a curve as a list of [time, value] pairs in rising time; anything else
// is a DataError naming the field.
template <> struct FieldReader<Curve> {
    static Curve read(const nlohmann::json& j, FieldContext& ctx);
};

} // namespace nm
