#pragma once
// The intro story panel: plays by itself once per installation, revealing a line every two
// seconds and closing after fifteen; the replay button reveals the lines not yet shown.

#include "engine/core/component.h"

#include <vector>

namespace nm {
class Object;
}

class IntroManagement : public nm::Behaviour {
public:
    nm::Ref<nm::Object> introPanel;
    // The story's lines in reading order.
    std::vector<nm::Ref<nm::Object>> text;
    // The next line to reveal; kept while the menu is open.
    int i = 0;

    void readStory();
    void skipHistory();

private:
    void start() override;
    nm::Routine history();
};
