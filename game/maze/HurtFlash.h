#pragma once
// A red glow at the screen's edge on the side a hit came from, fading out in a moment. It lies
// under the buttons and takes no touches.

#include "engine/ui/element.h"
#include "game/maze/side.h"

class HurtFlash : public nm::UiElement {
public:
    HurtFlash() { raycastTarget = false; }

    float seconds = 0.6f; // how long the glow takes to fade
    float depth = 170.0f; // reference pixels the glow reaches in from the edge
    nm::Vec4 color{0.85f, 0.02f, 0.02f, 0.6f};

    void show(Side from);
    // Whether a glow shows now, and from which side.
    bool showing() const { return left_ > 0.0f; }
    Side side() const { return side_; }

    void draw(nm::UiPainter& painter) override;

private:
    void update() override;

    Side side_ = Side::Ahead;
    float left_ = 0.0f;
};
