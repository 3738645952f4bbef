/*
 * Turns a landscape-left request into a recorded event; the switch has no other case.
 */
#include "engine/services/screen.h"

#include "engine/core/log.h"

namespace nm {

void Screen::set_orientation(Orientation o) {
    switch (o) {
    case Orientation::LandscapeLeft:
        Events::record("orientation landscape-left");
        break;
    }
}

} // namespace nm
