/*
 * Rasterises text into one cached image and draws it as one or more tinted copies. draw works out
 * the pixel size and wrap width, raster rebuilds the image only when an input to the pixels
 * differs, and the copies then go to the painter from back to front. Colour, shadow and outline
 * only tint or shift copies, so changing them keeps the cached image. The readers at the end turn
 * JSON names into alignments.
 */
#include "engine/ui/text.h"

#include <array>
#include <cmath>

namespace nm {

namespace {

// Keys only ever grow, so a key names one set of pixels for the life of the program.
std::uint64_t next_image_key() {
    // The first key is 1, which leaves 0 to mean not rasterised yet, and no image in a draw
    // command.
    static std::uint64_t last = 0;
    return ++last;
}

// Shares out the spare room in half steps: with start 10, room 100 and used 40, where 0, 1 and 2
// give 10, 40 and 70. Text larger than its room makes the spare negative, so centred text sticks
// out equally at both ends.
float aligned(float start, float room, float used, int where) {
    return start + (room - used) * 0.5f * static_cast<float>(where);
}

} // namespace

const Text::Raster& Text::raster(UiPainter& painter, int pixel_size, int wrap_width) {
    Raster& r = raster_;
    if (r.key == 0 || r.text != text || r.pixel_size != pixel_size || r.bold != bold ||
        r.wrap_width != wrap_width || r.align != alignment) {
        r.image = painter.rasterize(text, pixel_size, bold, wrap_width, alignment);
        r.text = text;
        r.pixel_size = pixel_size;
        r.bold = bold;
        r.wrap_width = wrap_width;
        r.align = alignment;
        r.key = next_image_key();
    }
    return r;
}

void Text::draw(UiPainter& painter) {
    if (text.empty()) {
        return;
    }
    const Frame f = frame();
    const int pixel_size = std::max(1, static_cast<int>(std::lround(fontSize * f.scale.y)));
    // A width of 0 stands for no wrapping, so wrapped text in a rect narrower than a pixel uses 1
    // to stay distinct from it.
    const int wrap_width = wrap ? std::max(1, static_cast<int>(std::lround(f.rect.size.x))) : 0;
    const Raster& r = raster(painter, pixel_size, wrap_width);
    if (r.image.empty()) {
        return;
    }
    // Whole pixels keep the glyphs sharp.
    const Vec2 image_size(static_cast<float>(r.image.width), static_cast<float>(r.image.height));
    const Vec2 at = glm::round(
        Vec2(aligned(f.rect.position.x, f.rect.size.x, image_size.x, static_cast<int>(alignment)),
             aligned(f.rect.position.y, f.rect.size.y, image_size.y,
                     static_cast<int>(verticalAlignment))));
    const auto copy = [&](Vec2 offset, Vec4 tint) {
        // The text's own alpha scales every copy, so fading the text fades its shadow and outline
        // too: a shadow alpha of 0.6 with a text alpha of 0.5 draws at 0.3.
        painter.add({Rect{at + offset, image_size}, Vec4(Vec3(tint), tint.a * color.a),
                     UiShape::rect, 0.0f, &r.image, r.key});
    };
    if (shadow) {
        copy(shadowOffset * f.scale, shadowColor);
    }
    if (outline) {
        const float w = outlineWidth * f.scale.y;
        static constexpr std::array<Vec2, 8> kAround{
            {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
        for (const Vec2 d : kAround) {
            copy(d * w, outlineColor);
        }
    }
    // Drawn last to lie over the shadow and outline. The alpha passed is 1 because copy already
    // multiplies by color.a.
    copy(Vec2(0.0f), Vec4(Vec3(color), 1.0f));
}

Align FieldReader<Align, void>::read(const nlohmann::json& j, FieldContext& ctx) {
    const std::string name = FieldReader<std::string>::read(j, ctx);
    for (const auto& [n, a] :
         {std::pair{"left", Align::left}, {"center", Align::center}, {"right", Align::right}}) {
        if (name == n) {
            return a;
        }
    }
    // Names match exactly, case included. No return follows, so this relies on fail not returning.
    ctx.fail("expected an alignment (left, center or right), got \"" + name + "\"");
}

VerticalAlign FieldReader<VerticalAlign, void>::read(const nlohmann::json& j, FieldContext& ctx) {
    const std::string name = FieldReader<std::string>::read(j, ctx);
    for (const auto& [n, a] : {std::pair{"top", VerticalAlign::top},
                               {"middle", VerticalAlign::middle},
                               {"bottom", VerticalAlign::bottom}}) {
        if (name == n) {
            return a;
        }
    }
    ctx.fail("expected a vertical alignment (top, middle or bottom), got \"" + name + "\"");
}

NM_REGISTER(Text, [](auto& t) {
    element_fields(t)
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("verticalAlignment", &Text::verticalAlignment)
        .field("wrap", &Text::wrap)
        .field("bold", &Text::bold)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("shadow", &Text::shadow)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset);
});

} // namespace nm
