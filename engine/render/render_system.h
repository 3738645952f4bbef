#pragma once
// Draws the loaded scene each frame: its MeshRenderers seen from the main Camera, lit by its
// Light, under the sky the scene names (see environment.h), then the overlays (interface, ads)
// in the order they were added, then presents the frame in the window.

#include "engine/core/subsystem.h"
#include "engine/render/environment.h"
#include "engine/render/renderer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace nm {

class SdlWindow;
class MeshRenderer;
class Camera;
class CreatureRenderer;

// The back buffer of a frame, RGBA with the top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class RenderSystem : public Subsystem {
public:
    // Draws on top of the scene in window pixels, before the frame is presented.
    using Overlay = std::function<void(Renderer&, int width, int height)>;

    // The window's GL context must stay current for the system's life.
    explicit RenderSystem(SdlWindow& window);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Renderer& renderer() { return *renderer_; }
    void add_overlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

    // Frame step 6. With no camera (or no scene) the window is cleared to the sky's horizon.
    void render() override;
    void scene_loaded(Scene& scene) override;
    void scene_unloaded() override;

    const FrameStats& last_stats() const { return stats_; }
    // The camera the last frame was drawn from (null when there was none).
    const Camera* last_camera() const { return camera_; }
    // How many times the static batch has been built since start-up.
    std::uint64_t static_builds() const { return static_builds_; }
    // While on, each frame's back buffer is kept (screenshots and tests) before it is presented.
    void set_capture(bool on) { capture_ = on; }
    const Picture& captured() const { return picture_; }

private:
    // What a static renderer looked like when the batch was built.
    struct StaticEntry {
        const MeshRenderer* renderer;
        std::uint64_t version;
        MeshId mesh;
        Material material;
        bool operator==(const StaticEntry&) const = default;
    };

    MeshId mesh_id(const MeshRenderer& r) const;
    // The body, limb and glow meshes of a creature's pose, built the first time it is drawn.
    const std::array<MeshId, 3>& creature_meshes(const CreatureRenderer& c);
    void draw_creatures();
    void gather();
    void rebuild_statics();

    SdlWindow& window_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<Overlay> overlays_;
    Scene* scene_ = nullptr;
    Environment environment_;

    // Per frame, from the scene.
    const Camera* camera_ = nullptr;
    FrameDesc frame_;
    std::vector<const MeshRenderer*> dynamic_;
    std::vector<const CreatureRenderer*> creatures_;
    std::map<std::pair<int, int>, std::array<MeshId, 3>> creature_meshes_;
    std::vector<StaticEntry> statics_;

    std::vector<StaticEntry> built_;
    std::uint64_t built_generation_ = 0;
    bool built_valid_ = false;
    std::uint64_t static_builds_ = 0;

    FrameStats stats_;
    bool capture_ = false;
    Picture picture_;
};

} // namespace nm
