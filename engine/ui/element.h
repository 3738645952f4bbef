#pragma once
// The canvas that interface elements lay out on, and the base of every element: where it sits
// relative to its parent, whether it takes pointers, and what it draws.
//
// Layout is in reference pixels, y down: anchors (0, 0) are the parent's top-left corner and
// (1, 1) its bottom-right. The element's pivot sits `position` away from the point `pivot`
// between its two anchors; its size is the span between the anchors plus `size`. The canvas
// scales reference pixels to screen pixels, and an object's local scale (x, y) scales its
// element and everything under it about the pivot.

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/font.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui.h"

#include <memory>
#include <optional>
#include <vector>

namespace nm {

// Screen-space root of an interface: everything under its object lays out on the screen minus
// the safe area and the overlays' insets (Ui::layout_area), scaled from the reference
// resolution by the match rule: 0 matches the width, 1 the height, and values between blend
// the two on a log scale, so that a screen twice as wide and half as tall keeps scale 1 at 0.5.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1560.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    Rect screen_rect() const;
    // Screen pixels per reference pixel.
    float scale() const;
};

// Collects the draw list and opens the fonts the first time text needs them.
class UiPainter {
public:
    explicit UiPainter(std::optional<FontFiles> files) : files_(std::move(files)) {}

    // Fully transparent and empty quads are dropped here.
    void add(const UiDrawCommand& command);
    RgbaImage rasterize(std::string_view utf8, int pixel_size, bool bold, int wrap_width,
                        Align align);
    // The fonts, opened on first use.
    FontLibrary& fonts();
    // How many texts were rasterised so far.
    std::uint64_t rasterised() const { return rasterised_; }
    bool fonts_open() const { return fonts_ != nullptr; }

    std::vector<UiDrawCommand> take();

private:
    std::optional<FontFiles> files_; // none: find them with fontconfig
    std::unique_ptr<FontLibrary> fonts_;
    std::uint64_t rasterised_ = 0;
    std::vector<UiDrawCommand> commands_;
};

class UiElement : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f, 100.0f};
    bool raycastTarget = true;

    // Where the element is on the screen now.
    Rect screen_rect() const;
    // Drawn and hit: enabled, active in the hierarchy, under an enabled canvas, not empty.
    bool shown() const;

    virtual void draw(UiPainter& /*painter*/) {}
    // Every frame while a pointer that went down on this element's object is held, moved or not.
    virtual void on_pointer_drag(const PointerEvent& /*event*/) {}

protected:
    // The element's screen rect and its screen pixels per reference pixel.
    struct Frame {
        Rect rect;
        Vec2 scale{1.0f};
    };
    Frame frame() const;
    // The canvas this element lays out on, or null.
    const Canvas* canvas() const;
};

template <> struct FieldReader<UiShape, void> {
    static UiShape read(const nlohmann::json& j, FieldContext& ctx);
};

// A base class's member as a member of T, which is how the type builder takes fields.
template <class T, class V, class B> V T::*member_of(V B::*m) {
    return static_cast<V T::*>(m);
}

// Registers the layout fields of UiElement; each element's registration adds its own.
template <class T> TypeBuilder<T>& element_fields(TypeBuilder<T>& t) {
    return t.field("anchorMin", member_of<T>(&UiElement::anchorMin))
        .field("anchorMax", member_of<T>(&UiElement::anchorMax))
        .field("pivot", member_of<T>(&UiElement::pivot))
        .field("position", member_of<T>(&UiElement::position))
        .field("size", member_of<T>(&UiElement::size))
        .field("raycastTarget", member_of<T>(&UiElement::raycastTarget));
}

} // namespace nm
