#pragma once
// A line or block of text on the interface, aligned in its rect, wrapped to its width if asked,
// with an outline or a drop shadow to stay readable over the 3D view.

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
    bool wrap = false; // break lines to fit the rect's width
    bool bold = false;
    bool outline = false;
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 2.0f; // reference pixels
    bool shadow = false;
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.6f};
    Vec2 shadowOffset{2.0f, 2.0f}; // reference pixels, y down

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

    Raster raster_;
};

template <> struct FieldReader<Align, void> {
    static Align read(const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldReader<VerticalAlign, void> {
    static VerticalAlign read(const nlohmann::json& j, FieldContext& ctx);
};

} // namespace nm
