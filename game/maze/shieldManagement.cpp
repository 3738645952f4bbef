/*
 * Sets the armor badge once, in awake: it is blanked first, then each armor owned overwrites the
 * caption of the weaker one before it.
 */
#include "game/maze/shieldManagement.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

#include <utility>

NM_REGISTER(shieldManagement, [](auto& t) {
    t.field("imageShield", &shieldManagement::imageShield)
        .field("textShield", &shieldManagement::textShield);
});

void shieldManagement::awake() {
    if (imageShield != nullptr) {
        imageShield->set_active(false);
    }
    if (textShield != nullptr) {
        // The caption's object stays active but empty, so without armor only the image is hidden.
        textShield->object().set_active(true);
        textShield->text.clear();
    }
    // Later entries win, so the strongest armor owned shows.
    const std::pair<std::string_view, const char*> kBadges[] = {
        {keys::armor20, "20%"}, {keys::armor40, "40%"}, {keys::armor60, "60%"}};
    for (const auto& [key, caption] : kBadges) {
        // Only a stored 1 counts as owned. With 20 and 60 owned, the caption becomes "20%" and
        // then "60%".
        if (nm::Prefs::get_int(key) != 1) {
            continue;
        }
        if (imageShield != nullptr) {
            imageShield->set_active(true);
        }
        if (textShield != nullptr) {
            textShield->text = caption;
        }
    }
}
