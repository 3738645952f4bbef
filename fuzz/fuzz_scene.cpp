// A scene file with its parts: the input is the scene, then each part after a NUL byte, written
// over the shipped parts in name order, loaded with every class of the game registered.

#include "engine/audio/register_types.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/register_types.h"
#include "engine/render/register_types.h"
#include "engine/services/register_types.h"
#include "engine/ui/register_types.h"
#include "fuzz/fuzz_support.h"
#include "game/register_types.h"

#include <array>

namespace {

constexpr std::array kParts{"maze_controls.json", "maze_hud.json", "maze_touch_field.json",
                            "player.json"};

void register_everything() {
    nm::Registry& registry = nm::Registry::instance();
    nm::register_ui_types(registry);
    nm::register_services_types(registry);
    nm::register_physics_types(registry);
    nm::register_audio_types(registry);
    nm::register_render_types(registry);
    register_game_types(registry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        register_everything();
        std::filesystem::create_directories(nm::fuzz::scratch() / "parts");
        return true;
    }();
    (void)ready;
    std::string_view input = nm::fuzz::as_text(data, size);
    const auto& dir = nm::fuzz::scratch();
    // The first piece is the scene; each later one replaces a part, the rest stay empty lists.
    auto next_piece = [&input] {
        const auto cut = input.find('\0');
        const std::string_view piece = input.substr(0, cut);
        input = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);
        return piece;
    };
    nm::fuzz::write_file(dir / "scene.json", next_piece());
    for (const char* part : kParts) {
        const std::string_view text = input.empty() ? R"({"objects": []})" : next_piece();
        nm::fuzz::write_file(dir / "parts" / part, text);
    }
    try {
        nm::Scene scene("fuzz", 0);
        nm::load_scene_file(scene, dir / "scene.json");
    } catch (const nm::DataError&) {
        // A refusal naming the file is the sound answer to a bad file.
    }
    return 0;
}
