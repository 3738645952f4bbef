/*
 * Builds the test overlays as flat lists of rectangles and labels, computed afresh from the screen
 * size and the arguments, with no state kept between calls. Items are pushed back to front,
 * backdrop first and buttons last, because later ones are drawn over earlier ones. Buttons go
 * through one helper that draws a rectangle and records the same one for hit(), so the two can't
 * drift apart. The banner returns bare items and has no buttons.
 */
#include "engine/services/overlay_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace nm {

namespace {

constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kInk{0.10f, 0.10f, 0.12f, 1.0f};
constexpr Vec4 kGrey{0.45f, 0.46f, 0.50f, 1.0f};
constexpr Vec4 kBadge{1.0f, 0.76f, 0.16f, 1.0f};

// Layouts are drawn in phone units: a landscape phone is about 360 units tall.
float unit(Vec2 screen) {
    // The shorter side sets the scale, so portrait and landscape get equal sizes: 1280 by 720
    // gives 720 / 360 = 2 pixels per unit. The floor of 1 stops text from shrinking further on
    // screens under 360 pixels.
    return std::max(1.0f, std::min(screen.x, screen.y) / 360.0f);
}

OverlayItem box(float x, float y, float w, float h, Vec4 color, float radius = 0.0f) {
    return {x, y, w, h, color, "", 0.0f, radius};
}

OverlayItem label(float x, float y, float w, float h, std::string text, float size, Vec4 color) {
    return {x, y, w, h, color, std::move(text), size, 0.0f};
}

// The "Test Ad" tag that every test ad carries in a corner.
void badge(std::vector<OverlayItem>& out, float x, float y, float u) {
    out.push_back(box(x, y, 48.0f * u, 18.0f * u, kBadge, 4.0f * u));
    out.push_back(label(x, y, 48.0f * u, 18.0f * u, "Test Ad", 10.0f * u, kInk));
}

void button(OverlayLayout& l, OverlayAction action, const OverlayItem& area, std::string text,
            float size, Vec4 text_color) {
    l.items.push_back(area);
    l.items.push_back(label(area.x, area.y, area.w, area.h, std::move(text), size, text_color));
    // The whole rectangle takes the press, cut-off corners included, since contains() ignores the
    // corner radius.
    l.buttons.push_back({action, area});
}

} // namespace

OverlayAction OverlayLayout::hit(Vec2 p) const {
    for (const Button& b : buttons) {
        if (b.area.contains(p)) {
            return b.action;
        }
    }
    return OverlayAction::None;
}

OverlayLayout interstitial_layout(Vec2 screen, std::string_view unit_id) {
    const float u = unit(screen);
    OverlayLayout l;
    l.items.push_back(box(0.0f, 0.0f, screen.x, screen.y, {0.08f, 0.09f, 0.12f, 1.0f}));
    const float cx = screen.x * 0.12f;
    const float cy = screen.y * 0.14f;
    const float cw = screen.x * 0.76f;
    const float ch = screen.y * 0.72f;
    l.items.push_back(box(cx, cy, cw, ch, {0.96f, 0.96f, 0.97f, 1.0f}, 12.0f * u));
    badge(l.items, cx + 12.0f * u, cy + 12.0f * u, u);
    l.items.push_back(
        label(cx, cy + 40.0f * u, cw, 28.0f * u, "Interstitial ad", 18.0f * u, kGrey));
    l.items.push_back(label(cx, cy + ch * 0.5f - 24.0f * u, cw, 48.0f * u,
                            "Nice job! This is a test ad.", 30.0f * u, kInk));
    l.items.push_back(
        label(cx, cy + ch - 48.0f * u, cw, 24.0f * u, std::string(unit_id), 11.0f * u, kGrey));
    const float bw = 88.0f * u;
    const float bh = 34.0f * u;
    button(l, OverlayAction::Close,
           box(screen.x - bw - 16.0f * u, 16.0f * u, bw, bh, {0.0f, 0.0f, 0.0f, 0.75f}, bh * 0.5f),
           "Close", 16.0f * u, kWhite);
    return l;
}

OverlayLayout video_layout(Vec2 screen, std::string_view placement, double seconds_left,
                           float progress) {
    const float u = unit(screen);
    OverlayLayout l;
    l.items.push_back(box(0.0f, 0.0f, screen.x, screen.y, {0.02f, 0.02f, 0.03f, 1.0f}));
    // The picture: a 16:9 frame as large as the screen allows.
    const float pw = std::min(screen.x, screen.y * 16.0f / 9.0f);
    // The tighter side decides: 1280 by 720 is filled exactly, while 1000 by 720 gives a picture
    // of 1000 by 562.5 with 78.75 pixels left above and below.
    const float ph = pw * 9.0f / 16.0f;
    const float px = (screen.x - pw) * 0.5f;
    const float py = (screen.y - ph) * 0.5f;
    l.items.push_back(box(px, py, pw, ph, {0.10f, 0.16f, 0.28f, 1.0f}));
    badge(l.items, 16.0f * u, 16.0f * u, u);
    l.items.push_back(label(72.0f * u, 16.0f * u, 200.0f * u, 18.0f * u,
                            "Test video: " + std::string(placement), 12.0f * u, kWhite));
    l.items.push_back(label(0.0f, screen.y * 0.5f - 40.0f * u, screen.x, 48.0f * u, "Test video ad",
                            36.0f * u, kWhite));
    // Rounds up, so 0.2 seconds left still reads 1 and 0 appears only when the time is up; a
    // remainder below zero also reads 0.
    const int left = std::max(0, static_cast<int>(std::ceil(seconds_left)));
    l.items.push_back(label(0.0f, screen.y * 0.5f + 12.0f * u, screen.x, 24.0f * u,
                            "Ends in " + std::to_string(left) + " s", 18.0f * u,
                            {0.80f, 0.82f, 0.86f, 1.0f}));
    const float bar = 4.0f * u;
    l.items.push_back(box(0.0f, screen.y - bar, screen.x, bar, {1.0f, 1.0f, 1.0f, 0.25f}));
    // The clamp keeps a progress outside 0 to 1 from overrunning the track or giving a negative
    // width.
    l.items.push_back(
        box(0.0f, screen.y - bar, screen.x * std::clamp(progress, 0.0f, 1.0f), bar, kBadge));
    const float bw = 96.0f * u;
    const float bh = 36.0f * u;
    button(l, OverlayAction::Skip,
           box(screen.x - bw - 16.0f * u, screen.y - bh - 20.0f * u, bw, bh,
               {1.0f, 1.0f, 1.0f, 0.20f}, bh * 0.5f),
           "Skip", 16.0f * u, kWhite);
    return l;
}

OverlayLayout purchase_layout(Vec2 screen, const Product& product, bool failed) {
    const float u = unit(screen);
    OverlayLayout l;
    l.items.push_back(box(0.0f, 0.0f, screen.x, screen.y, {0.0f, 0.0f, 0.0f, 0.55f}));
    // A sheet rising from the bottom edge, as phone stores show it.
    const float sw = std::max(screen.x * 0.5f, std::min(screen.x, 300.0f * u));
    const float sh = screen.y * 0.6f;
    // The width is half the screen, but at least 300 units where they fit: 640 pixels at 1280 by
    // 720 (300 units are 600 there), and 300 on a 360 by 640 screen, where half would be 180.
    const float sx = (screen.x - sw) * 0.5f;
    const float sy = screen.y - sh;
    // Reaches 16 units below the screen, the same as the corner radius, so the rounded lower
    // corners are hidden and the sheet seems to grow out of the edge.
    l.items.push_back(box(sx, sy, sw, sh + 16.0f * u, {0.98f, 0.98f, 0.99f, 1.0f}, 16.0f * u));
    l.items.push_back(
        box(sx + sw * 0.5f - 18.0f * u, sy + 8.0f * u, 36.0f * u, 4.0f * u, kGrey, 2.0f * u));
    l.items.push_back(label(sx, sy + 20.0f * u, sw, 18.0f * u, "Test store", 12.0f * u, kGrey));
    l.items.push_back(label(sx, sy + 48.0f * u, sw, 32.0f * u, product.title, 24.0f * u, kInk));
    // The placeholder matters for drawing too: an item with empty text counts as a filled
    // rectangle, so an empty price would show as a green bar.
    const std::string price = product.price.empty() ? "Test price" : product.price;
    l.items.push_back(
        label(sx, sy + 86.0f * u, sw, 26.0f * u, price, 20.0f * u, {0.10f, 0.45f, 0.22f, 1.0f}));
    const float gap = 16.0f * u;
    const float bh = 44.0f * u;
    const float by = screen.y - bh - 20.0f * u;
    if (failed) {
        l.items.push_back(label(sx, sy + 116.0f * u, sw, 16.0f * u,
                                "The purchase could not be completed", 13.0f * u,
                                {0.70f, 0.12f, 0.10f, 1.0f}));
        l.items.push_back(
            label(sx, sy + 136.0f * u, sw, 16.0f * u, "Nothing was charged", 11.0f * u, kGrey));
        // Reads Close but reports Cancel, so a failed sheet needs no action of its own; returning
        // here leaves no Buy button to hit.
        button(l, OverlayAction::Cancel,
               box(sx + gap, by, sw - 2.0f * gap, bh, {0.88f, 0.89f, 0.91f, 1.0f}, 8.0f * u),
               "Close", 18.0f * u, kInk);
        return l;
    }
    l.items.push_back(label(sx, sy + 116.0f * u, sw, 16.0f * u,
                            "Test purchase: no money is charged", 11.0f * u, kGrey));
    // Three gaps: left, between and right. With sw 640 and u 2 the gap is 32 and each button (640
    // - 96) / 2 = 272 wide; Buy then runs from 336 to 608 within the sheet.
    const float bw = (sw - 3.0f * gap) * 0.5f;
    button(l, OverlayAction::Cancel,
           box(sx + gap, by, bw, bh, {0.88f, 0.89f, 0.91f, 1.0f}, 8.0f * u), "Cancel", 18.0f * u,
           kInk);
    button(l, OverlayAction::Buy,
           box(sx + 2.0f * gap + bw, by, bw, bh, {0.10f, 0.55f, 0.28f, 1.0f}, 8.0f * u), "Buy",
           18.0f * u, kWhite);
    return l;
}

OverlayItem banner_area(Vec2 screen, const SafeArea& safe) {
    const float u = unit(screen);
    // Stays at zero when the side insets together exceed the screen's width.
    const float room = std::max(0.0f, screen.x - safe.left - safe.right);
    // 320 by 50 units, and a unit of border above.
    const float w = std::min(room, 320.0f * u);
    const float h = 50.0f * u;
    // At 1280 by 720 without insets this is x 320, y 618, 640 wide and 102 tall, ending exactly at
    // the bottom edge.
    return box(safe.left + (room - w) * 0.5f, screen.y - safe.bottom - h - u, w, h + u,
               {0.70f, 0.71f, 0.74f, 1.0f});
}

std::vector<OverlayItem> banner_layout(Vec2 screen, const SafeArea& safe,
                                       std::string_view unit_id) {
    const float u = unit(screen);
    const OverlayItem area = banner_area(screen, safe);
    const float x = area.x;
    // The area includes the border unit at its top; starting the strip one unit lower leaves that
    // grey line showing.
    const float y = area.y + u;
    const float w = area.w;
    const float h = area.h - u;
    std::vector<OverlayItem> out;
    out.push_back(area);
    out.push_back(box(x, y, w, h, {0.97f, 0.97f, 0.98f, 1.0f}));
    badge(out, x + 6.0f * u, y + 6.0f * u, u);
    out.push_back(label(x, y + 8.0f * u, w, 20.0f * u, "Test banner", 16.0f * u, kInk));
    out.push_back(label(x, y + 30.0f * u, w, 14.0f * u, std::string(unit_id), 9.0f * u, kGrey));
    return out;
}

} // namespace nm
