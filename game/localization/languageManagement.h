#pragma once
// Puts one screen's text table on its text elements in the stored language, when the screen
// is created and on request; the main menu's also every frame (all but its loading label), so a
// language switch shows at once.

#include "engine/core/component.h"
#include "engine/ui/text.h"

#include <optional>
#include <vector>

class languageManagement : public nm::Behaviour {
public:
    // The text table number (not the scene index).
    int scene = 0;
    // The screen's text elements, addressed by the table's positions; a gap may be null.
    std::vector<nm::Ref<nm::Text>> arrA;

    void UpdateLng();

private:
    void awake() override;
    void update() override;
    // Writes every position of the table but `skip`, stopping where the list ends.
    void apply(std::optional<std::size_t> skip);
};
