#pragma once
// A text element that shows one named entry of the language files ("legend.home") in the
// stored language, English for a language not set: for labels that no screen's table lists.

#include "engine/core/component.h"
#include "engine/ui/text.h"

#include <string>

class EntryText : public nm::Behaviour {
public:
    std::string entry;

private:
    void start() override;
};
