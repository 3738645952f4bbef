#pragma once
// The main menu: the ways out of it to the maze and the other screens, and quitting (also on
// the phone's back key).

#include "engine/core/component.h"

namespace nm {
class Object;
}

class functional : public nm::Behaviour {
public:
    // Main-menu visits in this process. It survives scene loads.
    static inline int first = 0;

    // The loading object, shown before every scene change.
    nm::Ref<nm::Object> load;

    void Play();
    void Info();
    void Settings();
    void Shopping();
    void raiting();
    void openCurrencyScene(int id);
    void Leave();
    void load1();
    void load4();
    void load5();
    void load6();
    void load7();

private:
    void start() override;
    void update() override;
    void leave_after(const char* handler);
};
