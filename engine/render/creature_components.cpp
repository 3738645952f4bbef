/*
 * Reads a creature's settings from scene data, supplies its pose and materials, and drives its
 * walk. CreatureAnimator writes phase and dead into the CreatureRenderer on the same object, and
 * pose() turns the two into a pose index.
 */
#include "engine/render/creature_components.h"

#include "engine/core/object.h"

#include <cmath>

namespace nm {

CreatureKind FieldReader<CreatureKind>::read(const nlohmann::json& j, FieldContext& ctx) {
    if (j == "spider") {
        return CreatureKind::Spider;
    }
    if (j == "zombie") {
        return CreatureKind::Zombie;
    }
    ctx.fail("unknown creature " + j.dump() + " (expected one of spider, zombie)");
}

int CreatureRenderer::pose() const {
    if (dead) {
        return kPoses;
    }
    // Taking off the floor also brings negatives into range: -0.25 becomes 0.75, pose 12. A tiny
    // negative can round up to 1.0, and the remainder then gives pose 0 instead of 16, the dead
    // pose.
    const float wrapped = phase - std::floor(phase);
    return static_cast<int>(wrapped * static_cast<float>(kPoses)) % kPoses;
}

Material CreatureRenderer::body_material() const {
    return {color, Pattern::None, 1.0f, Vec3{0.0f}, false};
}

Material CreatureRenderer::limb_material() const {
    return {limbColor, Pattern::None, 1.0f, Vec3{0.0f}, false};
}

Material CreatureRenderer::glow_material() const {
    return {Vec4(glowColor, 1.0f), Pattern::None, 1.0f, glowColor, true};
}

void CreatureAnimator::on_enable() {
    // Starts measuring from here, so a move made while disabled does not count as walking.
    last_ = transform().position();
    if (auto* look = object().get_component<CreatureRenderer>()) {
        look->dead = false;
    }
}

void CreatureAnimator::on_disable() {
    if (auto* look = object().get_component<CreatureRenderer>()) {
        look->dead = true;
    }
}

void CreatureAnimator::late_update() {
    const Vec3 now = transform().position();
    const float walked = std::hypot(now.x - last_.x, now.z - last_.z);
    // Updated before the early return, so distance does not pile up while there is no renderer or
    // stride is not positive.
    last_ = now;
    auto* look = object().get_component<CreatureRenderer>();
    if (look == nullptr || stride <= 0.0f) {
        return;
    }
    // With a stride of 1.2, walking 0.3 adds 0.25 to the phase, four of the 16 poses.
    look->phase = std::fmod(look->phase + walked / stride, 1.0f);
}

NM_REGISTER(CreatureRenderer, [](auto& t) {
    t.field("kind", &CreatureRenderer::kind)
        .field("color", &CreatureRenderer::color)
        .field("limbColor", &CreatureRenderer::limbColor)
        .field("glowColor", &CreatureRenderer::glowColor);
});

NM_REGISTER(CreatureAnimator, [](auto& t) { t.field("stride", &CreatureAnimator::stride); });

} // namespace nm
