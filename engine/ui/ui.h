#pragma once
// The on-screen interface as a whole: the screen it lays out on, hit testing, the primary
// pointer, and the draw list that a renderer turns into pixels. Screen coordinates are pixels
// with the origin at the top-left and y down.

#include "engine/core/math.h"
#include "engine/ui/font.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nm {

class Scene;
class UiElement;

struct Rect {
    Vec2 position{0.0f}; // top-left corner
    Vec2 size{0.0f};

    Vec2 min() const { return position; }
    Vec2 max() const { return position + size; }
    Vec2 center() const { return position + size * 0.5f; }
    bool empty() const { return size.x <= 0.0f || size.y <= 0.0f; }
    // Half-open: a point on the right or bottom edge belongs to the neighbour.
    bool contains(Vec2 p) const {
        return !empty() && p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

enum class UiShape { rect, rounded, circle };

// Screen pixels that notches and rounded corners hide, set by the platform.
struct SafeArea {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// One quad to draw, back to front in list order. A flat quad (image null) is `color`; an image
// quad is the image's texels multiplied by `color` (text is white with coverage alpha), drawn
// with straight-alpha blending. Circle is the ellipse inscribed in rect; rounded rounds each
// corner by corner_radius pixels.
struct UiDrawCommand {
    Rect rect;
    Vec4 color{1.0f};
    UiShape shape = UiShape::rect;
    float corner_radius = 0.0f;
    const RgbaImage* image = nullptr; // valid until the next build or scene change
    // Never reused: a new key means new pixels, so a renderer may keep one texture per key and
    // drop those the latest list no longer names. 0 for flat quads.
    std::uint64_t image_key = 0;
};

class Ui {
public:
    // The headless screen is 1560 x 720.
    static void set_screen_size(Vec2 size);
    static Vec2 screen_size();
    // While `blocked` answers true (a full-screen ad is up), new presses reach no element.
    static void set_input_blocker(std::function<bool()> blocked);
    // How interface sounds (button clicks) reach the speakers; none plays until one is set.
    static void set_sound_player(std::function<void(std::string_view clip)> play);
    static void play_sound(std::string_view clip);
    static bool input_blocked();
    static void set_safe_area(SafeArea area);
    static SafeArea safe_area();
    // Insets from the screen's edges that an overlay holds while it shows (a banner's strip):
    // the interface lays out clear of them, so that a press meant for a button never lands on
    // an ad. Asked anew at every layout.
    static void set_overlay_insets(std::function<SafeArea()> insets);
    // The screen minus the safe area and the overlays' insets: where canvases lay out.
    static Rect layout_area();

    // The topmost shown element with raycastTarget under `position`, or null.
    static UiElement* hit_test(const Scene& scene, Vec2 position);
    // Whether that pointer (held, or released this frame) is over an element of the current
    // scene.
    static bool pointer_over_ui(int pointer_id);
    // The primary pointer (the mouse's left button or the first finger), this frame.
    static bool primary_pointer_went_down();
    static bool primary_pointer_went_up();
    // The pointer whose down, up or click an element is handling now, so that a handler can
    // tell which finger pressed it; the primary pointer outside those events.
    static int pressing_pointer();

    // Every shown element of the scene, back to front, through the context's UiSystem (whose
    // fonts rasterise text). Throws std::logic_error when the context has none.
    static std::vector<UiDrawCommand> build_draw_list(Scene& scene);
};

} // namespace nm
