/*
 * Runs the ending on two timers set in awake: one starts the routine that reveals the lines, the
 * other loads the menu whether or not the lines are done.
 */
#include "game/maze/rescue.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/state/names.h"

NM_REGISTER(rescue, [](auto& t) {
    t.field("text", &rescue::text)
        .handler("startAnim", &rescue::startAnim)
        .handler("close", &rescue::close);
});

void rescue::awake() {
    if (text.size() < kLines) {
        nm::Log::write("rescue: fewer than five lines; the missing ones are skipped");
    }
    for (nm::Object* line : text) {
        if (line != nullptr) {
            line->set_active(false);
        }
    }
    invoke(&rescue::startAnim, kFirstLine);
    invoke(&rescue::close, kBackToMenu);
}

void rescue::startAnim() {
    start_routine(show_lines());
}

nm::Routine rescue::show_lines() {
    for (;;) {
        if (curr < kLines) {
            // A missing or null entry still uses up its turn, so the later lines keep their times:
            // 1, 3, 5, 7 and 9 seconds after awake.
            if (curr < static_cast<int>(text.size()) && text[static_cast<std::size_t>(curr)]) {
                text[static_cast<std::size_t>(curr)]->set_active(true);
            }
            ++curr;
        }
        // After the fifth line the routine only goes on waiting.
        co_await nm::wait_seconds(kLineGap);
    }
}

void rescue::close() {
    nm::SceneManager::load_scene_async(scenes::MainMenu);
}
