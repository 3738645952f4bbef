#pragma once
// Silences a scene's sound sources when it starts, while sound is off; it never turns one on.

#include "engine/core/component.h"

#include <vector>

namespace nm {
class Object;
}

class Mute : public nm::Behaviour {
public:
    std::vector<nm::Ref<nm::Object>> toMute;

    // While sound is off ("Mute" = 1), disables the object's audio source.
    static void silence(nm::Object* o);

private:
    void start() override;
};
