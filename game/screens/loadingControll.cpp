/*
 * A single routine, begun in start, steps act every half second and sets two objects' visibility
 * from it.
 */
#include "game/screens/loadingControll.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/screens/screen_actions.h"

NM_REGISTER(loadingControll, [](auto& t) {
    t.field("fst", &loadingControll::fst)
        .field("sec", &loadingControll::sec)
        .field("act", &loadingControll::act);
});

namespace {
constexpr float kStep = 0.5f;
constexpr int kLastStep = 2;

} // namespace

void loadingControll::start() {
    start_routine(load());
}

// Both parts, the first only, none, the first only; then again.
nm::Routine loadingControll::load() {
    for (;;) {
        // act takes the values -1, 0, 1 and 2; at 3 it passes kLastStep and returns to -1, so a
        // full cycle lasts 4 * 0.5 = 2 seconds.
        if (act > kLastStep) {
            act = -1;
        }
        show(fst, act != 1);
        show(sec, act == -1);
        ++act;
        co_await nm::wait_seconds(kStep);
    }
}
