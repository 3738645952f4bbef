/*
 * Resolves an element's layout fields to screen pixels by walking up the object tree: an element
 * measures itself against the nearest element above it, and the chain ends at a canvas, or at the
 * whole screen when there is none. No rect is cached here, so a query recomputes the chain from
 * the current fields. Separately, the painter gathers draw commands until they are taken, and
 * creates its font library on first use.
 */
#include "engine/ui/element.h"

#include "engine/core/object.h"

#include <algorithm>
#include <cmath>

namespace nm {

Rect Canvas::screen_rect() const {
    return Ui::layout_area();
}

float Canvas::scale() const {
    const Vec2 area = screen_rect().size;
    // The ratios below are divided and passed to a logarithm, so a zero or negative side falls
    // back to scale 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || area.x <= 0.0f ||
        area.y <= 0.0f) {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float by_width = std::log2(area.x / referenceResolution.x);
    const float by_height = std::log2(area.y / referenceResolution.y);
    // With a reference of 1560x720, an area of 3120x720 and match 0.5, by_width is 1 and by_height
    // is 0, giving 2^0.5, about 1.41.
    return std::exp2(by_width + (by_height - by_width) * match);
}

NM_REGISTER(Canvas, [](auto& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
});

void UiPainter::add(const UiDrawCommand& command) {
    if (command.color.a > 0.0f && !command.rect.empty()) {
        commands_.push_back(command);
    }
}

FontLibrary& UiPainter::fonts() {
    if (!fonts_) {
        fonts_ = files_ ? std::make_unique<FontLibrary>(*files_) : std::make_unique<FontLibrary>();
    }
    return *fonts_;
}

RgbaImage UiPainter::rasterize(std::string_view utf8, int pixel_size, bool bold, int wrap_width,
                               Align align) {
    ++rasterised_;
    return fonts().rasterize(utf8, pixel_size, bold, wrap_width, align);
}

std::vector<UiDrawCommand> UiPainter::take() {
    std::vector<UiDrawCommand> out;
    // The swap leaves the painter's list empty, so the next add starts a new one.
    out.swap(commands_);
    return out;
}

const Canvas* UiElement::canvas() const {
    for (const Object* o = &object(); o != nullptr; o = o->parent()) {
        if (const auto* c = o->get_component<Canvas>()) {
            return c;
        }
    }
    return nullptr;
}

UiElement::Frame UiElement::frame() const {
    Frame parent{Rect{Vec2(0.0f), Ui::screen_size()}, Vec2(1.0f)};
    // The nearest element above this one, else the canvas (which may be on this very object).
    for (const Object* o = &object(); o != nullptr; o = o->parent()) {
        // The starting object's own element is skipped, or frame would call itself without end. On
        // an ancestor holding both, the element wins over the canvas.
        const auto* e = o != &object() ? o->get_component<UiElement>() : nullptr;
        if (e != nullptr) {
            parent = e->frame();
            break;
        }
        if (const auto* c = o->get_component<Canvas>()) {
            parent = Frame{c->screen_rect(), Vec2(c->scale())};
            break;
        }
    }
    const Vec2 anchor_min = parent.rect.position + anchorMin * parent.rect.size;
    const Vec2 anchor_max = parent.rect.position + anchorMax * parent.rect.size;
    const Vec3 local_scale = transform().local_scale();
    const Vec2 own_scale(local_scale.x, local_scale.y);
    const Vec2 extent = (anchor_max - anchor_min + size * parent.scale) * own_scale;
    // own_scale is left out here, so local scale grows the rect about the pivot. In a parent 1000
    // wide at position 0 and scale 2, a default element with local scale 1.5 gets extent 300,
    // pivot at 500 and left edge at 350.
    const Vec2 pivot_at = anchor_min + (anchor_max - anchor_min) * pivot + position * parent.scale;
    return Frame{Rect{pivot_at - pivot * extent, extent}, parent.scale * own_scale};
}

Rect UiElement::screen_rect() const {
    return frame().rect;
}

bool UiElement::shown() const {
    if (!is_active_and_enabled() || object().destroyed()) {
        return false;
    }
    const Canvas* c = canvas();
    // frame falls back to the screen without a canvas, so a usable rect alone does not prove there
    // is one.
    return c != nullptr && c->enabled() && !screen_rect().empty();
}

UiShape FieldReader<UiShape, void>::read(const nlohmann::json& j, FieldContext& ctx) {
    const std::string name = FieldReader<std::string>::read(j, ctx);
    if (name == "rect") {
        return UiShape::rect;
    }
    if (name == "rounded") {
        return UiShape::rounded;
    }
    if (name == "circle") {
        return UiShape::circle;
    }
    ctx.fail("expected a shape (rect, rounded or circle), got \"" + name + "\"");
}

} // namespace nm
