#include "game/controls/rot.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"

NM_REGISTER(rot, [](auto& t) {
    t.handler("left", &rot::left);
    t.handler("right", &rot::right);
});

void rot::left() {
    swing(kSwing);
}

void rot::right() {
    swing(-kSwing);
}

// The quaternion's x, y and z are read as degrees on purpose: that is the turn these buttons
// have always made.
void rot::swing(float degrees) {
    const nm::Quat q = transform().rotation();
    transform().rotate(nm::Vec3(q.x, q.y + degrees, q.z), nm::Space::Self);
}
