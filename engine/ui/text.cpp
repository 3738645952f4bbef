/*
 * Draws a text element in three steps: choose a pixel size and position for the current frame,
 * rasterise the text at that size, then queue tinted copies of the one image for shadow, outline
 * and face. The fit and the raster are each cached in the element together with the inputs they
 * came from, and redone when one of those differs. A frame in which nothing changed therefore
 * renders no text.
 */
#include "engine/ui/text.h"

#include <array>
#include <cmath>

namespace nm {

namespace {

// Keys only ever grow, so a key names one set of pixels for the life of the program.
std::uint64_t next_image_key() {
    // The first key handed out is 1, which leaves 0 to mark a raster that was never made.
    static std::uint64_t last = 0;
    return ++last;
}

// where counts half steps of the free space, so the enums cast to it must run 0, 1, 2 from the
// near edge to the far one. With start 10, room 100 and used 40 the results are 10, 40 and 70.
// Text larger than the room gives negative free space and overhangs.
float aligned(float start, float room, float used, int where) {
    return start + (room - used) * 0.5f * static_cast<float>(where);
}

} // namespace

const Text::Raster& Text::raster(UiPainter& painter, int pixel_size, int wrap_width) {
    Raster& r = raster_;
    // Colour is not compared: the image is white and tinted when drawn, so a colour change or fade
    // keeps the same pixels and key. Any new input that alters the pixels must be added both here
    // and to the assignments below.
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

const Text::Fit& Text::fitted(FontLibrary& fonts, int largest, int wrap_width, Vec2 room) {
    // Comparing whole pixels keeps a fractional change of the rect from starting a new fit.
    const glm::ivec2 whole_room(std::lround(room.x), std::lround(room.y));
    Fit& f = fit_;
    if (f.size != 0 && f.text == text && f.largest == largest && f.bold == bold &&
        f.best_fit == bestFit && f.align == alignment && f.wrap_width == wrap_width &&
        f.room == whole_room) {
        return f;
    }
    const auto fits = [&](int size) {
        const glm::ivec2 m = fonts.measure(text, size, bold, wrap_width, alignment);
        // One pixel of slack: a room 100.4 wide rounds to 100, and text 101 wide still fits.
        return m.x <= whole_room.x + 1 && m.y <= whole_room.y + 1;
    };
    int size = largest;
    if (bestFit && !fits(largest)) {
        // The largest size that fits, by halving the range between half size and full size.
        int lo = std::max(1, largest / 2);
        int hi = largest - 1;
        size = lo;
        // For largest 40 where 25 is the best fit, the range starts as 20 to 39 and mid goes 29
        // (no), 24 (fits), 26 (no), 25 (fits). If nothing fits, size stays at lo, half the full
        // size, and the text overflows.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    f = Fit{text,       largest,   bold,
            bestFit,    alignment, wrap_width,
            whole_room, size,      fonts.measure(text, size, bold, wrap_width, alignment)};
    return f;
}

Text::Placement Text::placement(FontLibrary& fonts) {
    if (text.empty()) {
        return {};
    }
    const Frame f = frame();
    // The font size follows the vertical scale alone. It is kept at 1 or more because the font
    // library throws below that.
    const int largest = std::max(1, static_cast<int>(std::lround(fontSize * f.scale.y)));
    // A wrap width of 0 means no wrapping, so a very narrow rect is raised to 1 to keep wrapping
    // on.
    const int wrap_width = wrap ? std::max(1, static_cast<int>(std::lround(f.rect.size.x))) : 0;
    const Fit& fit = fitted(fonts, largest, wrap_width, f.rect.size);
    const Vec2 used(static_cast<float>(fit.used.x), static_cast<float>(fit.used.y));
    // Whole pixels keep the glyphs sharp.
    const Vec2 at = glm::round(Vec2(
        aligned(f.rect.position.x, f.rect.size.x, used.x, static_cast<int>(alignment)),
        aligned(f.rect.position.y, f.rect.size.y, used.y, static_cast<int>(verticalAlignment))));
    return {fit.size, wrap_width, Rect{at, used}};
}

void Text::draw(UiPainter& painter) {
    if (text.empty()) {
        return;
    }
    // Placement comes first because best fit decides the pixel size to rasterise.
    const Placement p = placement(painter.fonts());
    const Raster& r = raster(painter, p.pixel_size, p.wrap_width);
    if (r.image.empty()) {
        return;
    }
    const Vec2 scale = frame().scale;
    const auto copy = [&](Vec2 offset, Vec4 tint) {
        // The command points at the image cached in this element, so the element must not be
        // destroyed or redo its raster while the command is in use. The text's alpha multiplies
        // each tint: a shadow at 0.5 under text at 0.5 is drawn at 0.25.
        painter.add({Rect{p.rect.position + offset, p.rect.size},
                     Vec4(Vec3(tint), tint.a * color.a), UiShape::rect, 0.0f, &r.image, r.key});
    };
    if (shadow) {
        copy(shadowOffset * scale, shadowColor);
    }
    if (outline) {
        // With outlineWidth 2 and scale 1.5 the copies shift by 3 pixels along each axis, so the
        // diagonal ones lie about 4.2 pixels away.
        const float w = outlineWidth * scale.y;
        static constexpr std::array<Vec2, 8> kAround{
            {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
        for (const Vec2 d : kAround) {
            copy(d * w, outlineColor);
        }
    }
    // The tint's alpha is 1 because copy already applies the text's own alpha; passing it here
    // would apply it twice. The face is queued after its shadow and outline.
    copy(Vec2(0.0f), Vec4(Vec3(color), 1.0f));
}

Align FieldReader<Align, void>::read(const nlohmann::json& j, FieldContext& ctx) {
    const std::string name = FieldReader<std::string>::read(j, ctx);
    for (const auto& [n, a] :
         {std::pair{"left", Align::left}, {"center", Align::center}, {"right", Align::right}}) {
        // Names match exactly, so "Center" ends in the failure below. fail must not return, as no
        // value follows it.
        if (name == n) {
            return a;
        }
    }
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

// The shared layout fields go in first and the text's own are chained to the same builder. The
// cached fit and raster are not registered, being rebuilt from these fields.
NM_REGISTER(Text, [](auto& t) {
    element_fields(t)
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("verticalAlignment", &Text::verticalAlignment)
        .field("wrap", &Text::wrap)
        .field("bestFit", &Text::bestFit)
        .field("bold", &Text::bold)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("shadow", &Text::shadow)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset);
});

} // namespace nm
