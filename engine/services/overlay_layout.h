#pragma once
// The look of the desktop test ads and purchase sheet, sized from the screen. The same layout
// serves drawing and hit testing, so a press lands on what is drawn.

#include "engine/services/overlay.h"
#include "engine/services/purchases.h"
#include "engine/ui/ui.h"

#include <string_view>
#include <vector>

namespace nm {

enum class OverlayAction { None, Close, Skip, Buy, Cancel };

struct OverlayLayout {
    struct Button {
        OverlayAction action;
        OverlayItem area;
    };
    std::vector<OverlayItem> items;
    std::vector<Button> buttons;

    // The action of the button under `p`, if any.
    OverlayAction hit(Vec2 p) const;
};

OverlayLayout interstitial_layout(Vec2 screen, std::string_view unit_id);
// `seconds_left` counts down; `progress` runs from 0 to 1.
OverlayLayout video_layout(Vec2 screen, std::string_view placement, double seconds_left,
                           float progress);
// A `failed` sheet says that the purchase could not be recorded, and offers Close alone.
OverlayLayout purchase_layout(Vec2 screen, const Product& product, bool failed);
// The network's standard banner strip, centred on the bottom edge of the safe area.
OverlayItem banner_area(Vec2 screen, const SafeArea& safe);
std::vector<OverlayItem> banner_layout(Vec2 screen, const SafeArea& safe, std::string_view unit_id);

} // namespace nm
