#pragma once
// A line or block of text on the interface, aligned in its rect, wrapped to its width if asked,
// with an outline or a drop shadow to stay readable over the 3D view. A text too long for its
// rect at its font size is drawn smaller, down to half that size, so that a translation longer
// than the words the screen was laid out for stays inside its box.

#include "engine/ui/element.h"

#include <string>

namespace nm {

enum class VerticalAlign { top, middle, bottom };

class Text : public UiElement {
public:
    Text() { raycastTarget = false; } // a label must not hide the button under it

    std::string text;
    float fontSize = 32.0f; // reference pixels
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Align alignment = Align::left;
    VerticalAlign verticalAlignment = VerticalAlign::middle;
    bool wrap = false;   // break lines to fit the rect's width
    bool bestFit = true; // shrink (to half the font size at most) to fit the rect
    bool bold = false;
    bool outline = false;
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 2.0f; // reference pixels
    bool shadow = false;
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.6f};
    Vec2 shadowOffset{2.0f, 2.0f}; // reference pixels, y down

    // Where the text falls on the screen now, measured with `fonts`: the pixel size it is drawn
    // at, the width it wraps to (0: none) and the rect its glyphs cover (outline and shadow
    // aside). Empty text covers nothing.
    struct Placement {
        int pixel_size = 0;
        int wrap_width = 0;
        Rect rect;
    };
    Placement placement(FontLibrary& fonts);

    void draw(UiPainter& painter) override;

private:
    // The last rasterised image and what it was made from; rebuilt when any of them changes.
    struct Raster {
        std::string text;
        int pixel_size = 0;
        bool bold = false;
        int wrap_width = 0;
        Align align = Align::left;
        RgbaImage image;
        std::uint64_t key = 0;
    };
    const Raster& raster(UiPainter& painter, int pixel_size, int wrap_width);
    // The largest pixel size up to `largest` at which the text fits `room`, and the size the
    // text takes at it, remembered for as long as what they depend on stays the same.
    struct Fit {
        std::string text;
        int largest = 0;
        bool bold = false;
        bool best_fit = false;
        Align align = Align::left;
        int wrap_width = 0;
        glm::ivec2 room{0};
        int size = 0;
        glm::ivec2 used{0};
    };
    const Fit& fitted(FontLibrary& fonts, int largest, int wrap_width, Vec2 room);

    Raster raster_;
    Fit fit_;
};

template <> struct FieldReader<Align, void> {
    static Align read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<VerticalAlign, void> {
    static VerticalAlign read(const nlohmann::json& j, FieldContext& ctx);
};

} // namespace nm
