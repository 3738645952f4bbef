#pragma once
// A creature on screen (CreatureRenderer) and the walk that moves its legs (CreatureAnimator).
// The animator turns the distance its object covers into the stride's phase; disabled, it
// leaves the creature lying still with its legs folded.
//
//   {"type": "CreatureRenderer", "kind": "spider", "color": [r, g, b, a],
//    "limbColor": [r, g, b, a], "glowColor": [r, g, b]}
//   {"type": "CreatureAnimator", "stride": 1.2}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/creature_mesh.h"
#include "engine/render/renderer.h"

namespace nm {

template <> struct FieldReader<CreatureKind> {
    static CreatureKind read(const nlohmann::json& j, FieldContext& ctx);
};

class CreatureRenderer : public Component {
public:
    // Poses a creature is drawn in over one stride.
    static constexpr int kPoses = 16;

    CreatureKind kind = CreatureKind::Spider;
    Vec4 color{0.2f, 0.15f, 0.12f, 1.0f};
    Vec4 limbColor{0.1f, 0.08f, 0.07f, 1.0f};
    Vec3 glowColor{1.0f, 0.1f, 0.05f};
    float phase = 0.0f; // [0, 1)
    bool dead = false;

    // Which of the kPoses the phase falls in, or kPoses for the dead pose.
    int pose() const;
    Material body_material() const;
    Material limb_material() const;
    Material glow_material() const;
};

class CreatureAnimator : public Component {
public:
    float stride = 1.2f; // metres of ground covered by one cycle of the legs

    void on_enable() override;
    void on_disable() override;
    void late_update() override;

private:
    Vec3 last_{0.0f};
};

} // namespace nm
