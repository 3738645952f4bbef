#pragma once
// Leaving a scene behind its loading cover: the cover shows, a wait runs, then a handler of the
// leaving script loads the next scene. Every scene change that shows a cover goes through here,
// so that one rule holds for all of them:
// - a change that has begun completes: its wait runs at the full time scale, and nothing may
//   pause the game until the scene has gone (the pause panel asks under_way()), so that the
//   cover never lies over a panel that would need the next tap;
// - a change asked for while another is under way (a double tap, a back press, a second
//   trigger) does nothing;
// - a cover is shown only with a load to follow, and goes with the scene it covers.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace nm {
class Object;
}

class SceneChange {
public:
    // How long a change waits behind its cover: leaving a screen, a home or the maze for its
    // last room; leaving the maze from its pause panel or menu button.
    static constexpr float kWait = 2.0f;
    static constexpr float kLongWait = 3.0f;

    // Shows `cover`, then after `seconds` of game time calls `load` on `self`, a handler that
    // loads the next scene. False, doing nothing, while another change is under way.
    template <class T>
    static bool leave(T& self, nm::Object* cover, void (T::*load)(), float seconds) {
        if (!begin(self, cover)) {
            return false;
        }
        self.invoke(load, seconds);
        return true;
    }
    // Shows `cover` and loads `scene` at the end of this frame. False, doing nothing, for an
    // index the game lacks or while another change is under way.
    static bool leave_now(nm::Component& self, nm::Object* cover, int scene);
    // A change has begun and the scene it leaves is still loaded.
    static bool under_way();

private:
    static bool begin(nm::Component& self, nm::Object* cover);

    // The script that began the change; the change is over once the scene has taken it away.
    static inline nm::Ref<nm::Component> leaving_;
};
