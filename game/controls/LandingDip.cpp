#include "game/controls/LandingDip.h"

#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

nm::Routine LandingDip::DoBobCycle() {
    const float step = nm::Time::fixed_delta_time();
    // Counted in whole steps, so that no rounding adds or drops one.
    const int steps = static_cast<int>(std::ceil(BobDuration / step - 1e-4f));
    for (int i = 0; i < steps; ++i) {
        m_Offset = BobAmount * std::min(float(i) * step / BobDuration, 1.0f);
        co_await nm::wait_seconds(step);
    }
    for (int i = 0; i < steps; ++i) {
        m_Offset = BobAmount * (1.0f - std::min(float(i) * step / BobDuration, 1.0f));
        co_await nm::wait_seconds(step);
    }
    m_Offset = 0.0f;
}

LandingDip nm::FieldReader<LandingDip>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected an object of landing-dip settings");
    }
    LandingDip d;
    for (const auto& [key, value] : j.items()) {
        if (key == "BobDuration") {
            d.BobDuration = FieldReader<float>::read(value, ctx);
        } else if (key == "BobAmount") {
            d.BobAmount = FieldReader<float>::read(value, ctx);
        } else {
            ctx.fail("unknown landing-dip setting \"" + key + "\"");
        }
    }
    return d;
}
