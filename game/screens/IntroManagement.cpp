/*
 * Reveals the intro's lines one after another from a routine, while a stored flag decides whether
 * start plays it or hides the panel. The automatic play and the replay button run the same routine
 * over the shared index i, so a replay goes on from where the reading had got to.
 */
#include "game/screens/IntroManagement.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/screens/screen_actions.h"
#include "game/state/keys.h"

NM_REGISTER(IntroManagement, [](auto& t) {
    t.field("introPanel", &IntroManagement::introPanel)
        .field("text", &IntroManagement::text)
        .field("i", &IntroManagement::i)
        .handler("readStory", &IntroManagement::readStory)
        .handler("skipHistory", &IntroManagement::skipHistory);
});

namespace {
constexpr float kLineDelay = 2.0f;
constexpr float kAutoClose = 15.0f;
} // namespace

void IntroManagement::start() {
    if (nm::Prefs::get_int(keys::history) != 0) {
        skipHistory();
        return;
    }
    show(introPanel, true);
    nm::Prefs::set_int(keys::history, 1);
    start_routine(history());
    // At two seconds a line, the eighth line appears at about 14 seconds, just before this closes
    // the panel.
    invoke(&IntroManagement::skipHistory, kAutoClose);
}

// Two routines may share `i` (a replay during the first play): each line is still shown once.
nm::Routine IntroManagement::history() {
    while (i < static_cast<int>(text.size())) {
        if (nm::Object* line = text[static_cast<std::size_t>(i)]) {
            line->set_active(true);
        }
        // Moved on before the wait, so another routine running in those two seconds takes the next
        // line. An unset line still uses up its two seconds.
        ++i;
        co_await nm::wait_seconds(kLineDelay);
    }
}

void IntroManagement::readStory() {
    show(introPanel, true);
    start_routine(history());
}

void IntroManagement::skipHistory() {
    show(introPanel, false);
}
