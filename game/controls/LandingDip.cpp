#include "game/controls/LandingDip.h"

#include "engine/core/runtime.h"

nm::Routine LandingDip::DoBobCycle() {
    // By the game time gone since the landing, so that the dip lasts its time however the
    // frames and physics steps fall.
    float t = 0.0f;
    while (t < 2.0f * BobDuration) {
        const float rise = t < BobDuration ? t / BobDuration : 2.0f - t / BobDuration;
        m_Offset = BobAmount * rise;
        co_await nm::next_frame();
        t += nm::Time::delta_time();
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
