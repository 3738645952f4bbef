/*
 * Draws a frame from the scene's components. render() has gather() sort the active ones into lists
 * and fill frame_, rebuilds the static batch if its contents changed, then submits moving meshes,
 * creatures and overlays between begin_frame() and end_frame(). The lists hold plain pointers into
 * the scene, so they are refilled each frame and emptied in scene_unloaded(). Creature meshes are
 * built on first use and kept across scenes, since they depend on kind and pose alone.
 */
#include "engine/render/render_system.h"

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/creature_components.h"
#include "engine/render/scene_components.h"

namespace nm {

RenderSystem::RenderSystem(SdlWindow& window)
    : window_(window), renderer_(std::make_unique<Renderer>()) {}

RenderSystem::~RenderSystem() = default;

MeshId RenderSystem::mesh_id(const MeshRenderer& r) const {
    switch (r.mesh) {
    case MeshShape::Box:
        return renderer_->mesh_box();
    case MeshShape::Plane:
        return renderer_->mesh_plane();
    case MeshShape::Sphere:
        return renderer_->mesh_sphere();
    case MeshShape::Cylinder:
        return renderer_->mesh_cylinder();
    case MeshShape::Capsule:
        return renderer_->mesh_capsule();
    case MeshShape::Cone:
        // Cone leaves the switch so that the last return covers every path; without a default
        // label, compilers can warn about a shape that is not handled.
        break;
    }
    return renderer_->mesh_cone();
}

void RenderSystem::scene_loaded(Scene& scene) {
    scene_ = &scene;
    environment_ = Environment(scene.environment());
}

void RenderSystem::scene_unloaded() {
    scene_ = nullptr;
    environment_ = Environment();
    camera_ = nullptr;
    dynamic_.clear();
    creatures_.clear();
    statics_.clear();
    built_.clear();
    // A new scene's components may reuse old addresses, so the comparison with built_ alone is not
    // trusted after a change of scene.
    built_valid_ = false;
    renderer_->clear_static();
}

// One pass over the scene's components in scene order: the first camera and light win.
void RenderSystem::gather() {
    camera_ = nullptr;
    const Light* light = nullptr;
    dynamic_.clear();
    creatures_.clear();
    statics_.clear();
    for (const Component* c : scene_->components()) {
        if (!c->is_active_and_enabled()) {
            continue;
        }
        if (const auto* r = dynamic_cast<const MeshRenderer*>(c)) {
            if (r->is_static) {
                // This snapshot is what render() compares with built_: a new transform version,
                // mesh or material makes the lists differ, and so does an object that was disabled
                // and is missing here.
                statics_.push_back({r, r->transform().version(), mesh_id(*r), r->material()});
            } else {
                dynamic_.push_back(r);
            }
        } else if (const auto* creature = dynamic_cast<const CreatureRenderer*>(c)) {
            creatures_.push_back(creature);
        } else if (const auto* cam = dynamic_cast<const Camera*>(c)) {
            camera_ = camera_ != nullptr ? camera_ : cam;
        } else if (const auto* l = dynamic_cast<const Light*>(c)) {
            // The scene's chosen sun wins over the first light.
            if (light == nullptr || c == scene_->sun_source()) {
                light = l;
            }
        }
    }
    // Starts from a fresh sun every frame, because Environment::apply() dims it in place and the
    // effect would otherwise pile up.
    frame_.sun = Sun{};
    if (light != nullptr) {
        frame_.sun.direction = light->transform().forward();
        frame_.sun.color = light->color;
        frame_.sun.intensity = light->intensity;
    }
    if (camera_ != nullptr) {
        const Transform& t = camera_->transform();
        // The shake is multiplied on the right, so it turns the camera about its own axes and not
        // the world's.
        frame_.camera = {t.render_position(), t.render_rotation() * euler_to_quat(camera_->shake),
                         camera_->fov, camera_->near_plane, camera_->far_plane};
    }
    const Scene::SkyMix& mix = scene_->sky_mix();
    const SkyDesc sky = mix.night.empty() ? environment_.sky(scene_->sky())
                                          : environment_.mix(mix.night, mix.day, mix.day_share);
    // Comes after the light has been copied into frame_.sun, which this call tints and dims.
    environment_.apply(sky, scene_->night_fade(), frame_);
}

void RenderSystem::rebuild_statics() {
    renderer_->begin_static();
    for (const StaticEntry& e : statics_) {
        renderer_->add_static(e.mesh, e.material, e.renderer->transform().local_to_world());
    }
    renderer_->end_static();
    // Remembers what the batch was built from, so later frames with equal lists skip the rebuild.
    built_ = statics_;
    built_generation_ = MeshRenderer::static_generation();
    built_valid_ = true;
    ++static_builds_;
}

const std::array<MeshId, 3>& RenderSystem::creature_meshes(const CreatureRenderer& c) {
    const int pose = c.pose();
    const auto key = std::make_pair(static_cast<int>(c.kind), pose);
    auto it = creature_meshes_.find(key);
    if (it == creature_meshes_.end()) {
        // The mesh is built for the start of its pose, not the exact phase, so creatures in the
        // same pose share it: pose 4 of 16 gives 0.25. The dead pose gets 1.0 and is told apart by
        // the last argument.
        const float phase = static_cast<float>(pose) / static_cast<float>(CreatureRenderer::kPoses);
        const CreatureMesh m = make_creature(c.kind, phase, pose == CreatureRenderer::kPoses);
        it = creature_meshes_
                 .emplace(key, std::array<MeshId, 3>{renderer_->create_mesh(m.body),
                                                     renderer_->create_mesh(m.limbs),
                                                     renderer_->create_mesh(m.glow)})
                 .first;
    }
    return it->second;
}

void RenderSystem::draw_creatures() {
    for (const CreatureRenderer* c : creatures_) {
        // The indices follow the order in which creature_meshes() stores the parts: body, limbs,
        // glow.
        const std::array<MeshId, 3>& meshes = creature_meshes(*c);
        const glm::mat4 model = c->transform().local_to_world();
        renderer_->draw(meshes[0], c->body_material(), model);
        renderer_->draw(meshes[1], c->limb_material(), model);
        renderer_->draw(meshes[2], c->glow_material(), model);
    }
}

void RenderSystem::render() {
    window_.drawable_size(frame_.viewport_width, frame_.viewport_height);
    const int w = frame_.viewport_width;
    const int h = frame_.viewport_height;
    if (scene_ != nullptr) {
        gather();
        if (!built_valid_ || built_generation_ != MeshRenderer::static_generation() ||
            built_ != statics_) {
            rebuild_statics();
        }
    } else {
        // gather() does not run without a scene, so the camera is cleared here and the default
        // environment supplies the background.
        camera_ = nullptr;
        environment_.apply("", frame_);
    }
    frame_.draw_world = camera_ != nullptr;

    renderer_->begin_frame(frame_);
    if (camera_ != nullptr) {
        for (const MeshRenderer* r : dynamic_) {
            renderer_->draw(mesh_id(*r), r->material(), r->transform().render_local_to_world());
        }
        draw_creatures();
    }
    // Overlays come after the world so that they lie on top, and run even without a camera or a
    // scene.
    for (const Overlay& overlay : overlays_) {
        overlay(*renderer_, w, h);
    }
    renderer_->end_frame();
    stats_ = renderer_->stats();
    if (capture_) {
        // Read before the swap, after which the back buffer's contents are no longer defined.
        picture_.rgba = renderer_->read_pixels(picture_.width, picture_.height);
    }
    window_.swap();
}

} // namespace nm
