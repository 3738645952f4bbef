#include "game/maze/kill.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

NM_REGISTER(kill, [](auto& t) {
    t.field("speed", &kill::speed)
        .field("dust", &kill::dust)
        .handler("destr", &kill::destr)
        .handler("dustOff", &kill::dustOff);
});

void kill::awake() {
    dustOff();
    invoke("destr", kLifetime);
}

void kill::update() {
    transform().translate(nm::kForward * static_cast<float>(speed), nm::Space::Self);
}

void kill::destr() {
    object().set_active(false);
}

void kill::dustOff() {
    if (dust != nullptr) {
        dust->set_active(false);
    }
}
