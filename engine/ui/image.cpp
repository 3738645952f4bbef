/*
 * Draws a flat element as one quad and works out its colour at draw time, so a Button on the same
 * object tints it while the stored color stays as set. Image and Panel register the same fields
 * through image_fields.
 */
#include "engine/ui/image.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace nm {

Vec4 Image::shown_color() const {
    const Button* button = object().get_component<Button>();
    return button != nullptr && button->enabled() ? color * button->tint() : color;
}

void Image::draw(UiPainter& painter) {
    const Frame f = frame();
    painter.add({f.rect, shown_color(), shape, cornerRadius * f.scale.y, nullptr, 0});
}

template <class T> TypeBuilder<T>& image_fields(TypeBuilder<T>& t) {
    return element_fields(t)
        .field("color", member_of<T>(&Image::color))
        .field("shape", member_of<T>(&Image::shape))
        .field("cornerRadius", member_of<T>(&Image::cornerRadius));
}

NM_REGISTER(Image, [](auto& t) { image_fields(t); });
NM_REGISTER(Panel, [](auto& t) { image_fields(t); });

} // namespace nm
