/*
 * Writes the label once, at start, so a later language switch does not reach it by itself.
 */
#include "game/localization/EntryText.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/localization/text_tables.h"

NM_REGISTER(EntryText, [](auto& t) { t.field("entry", &EntryText::entry); });

void EntryText::start() {
    if (auto* text = object().get_component<nm::Text>()) {
        text->text = stored_language_or_english().text(entry);
    }
}
