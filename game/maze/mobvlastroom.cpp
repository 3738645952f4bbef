/*
 * Button handlers set flags and update() acts on them until the pointer goes up, which clears them
 * all. One action runs per frame: a turn comes before forward, and forward before back.
 */
#include "game/maze/mobvlastroom.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/ui.h"

NM_REGISTER(mobvlastroom, [](auto& t) {
    t.field("y", &mobvlastroom::y)
        .handler("leftLR", &mobvlastroom::leftLR)
        .handler("rightLR", &mobvlastroom::rightLR)
        .handler("moveForward", &mobvlastroom::moveForward)
        .handler("reverseMove", &mobvlastroom::reverseMove);
});

void mobvlastroom::leftLR() {
    leftRR = true;
    // Clearing the other side lets the latest turn button win, since update() tests rightRR first
    // when it picks the sign.
    rightRR = false;
}

void mobvlastroom::rightLR() {
    rightRR = true;
    leftRR = false;
}

void mobvlastroom::moveForward() {
    run = true;
}

void mobvlastroom::reverseMove() {
    backM = true;
}

void mobvlastroom::update() {
    nm::Transform& t = transform();
    if (nm::Ui::primary_pointer_went_up()) {
        leftRR = rightRR = run = backM = false;
    } else if (rightRR || leftRR) {
        y = rightRR ? kTurn : -kTurn;
        t.rotate({0.0f, y, 0.0f}, nm::Space::Self);
    } else if (run) {
        t.translate({0.0f, 0.0f, kStep}, nm::Space::Self);
    } else if (backM) {
        t.translate({0.0f, 0.0f, -kStep}, nm::Space::Self);
    }
}
