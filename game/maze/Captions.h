#pragma once
// A line of text for every sound cue of the maze ("[gate closing]", "[spider steps, left]"),
// so that a player who plays without sound misses nothing. Shown while the game is muted,
// unless the player chose otherwise ("Captions": 1 always, 2 never).

#include "engine/core/component.h"
#include "engine/ui/text.h"

#include <optional>
#include <string>
#include <string_view>

class LanguageTexts;

class Captions : public nm::Behaviour {
public:
    static constexpr int kAlways = 1;
    static constexpr int kNever = 2;

    nm::Ref<nm::Text> line;
    nm::Ref<nm::Object> panel; // shown behind the line while it shows
    // Sides are as this object faces.
    nm::Ref<nm::Object> listener;
    float showSeconds = 2.5f;

    // Whether captions show now, by the setting and the sound switch.
    static bool wanted();
    // The caption of a clip as heard by `listener` from `from`; none for sounds that tell
    // nothing (steps, buttons, music).
    static std::optional<std::string> caption(std::string_view clip, const LanguageTexts& texts,
                                              const nm::Transform* listener,
                                              const nm::Object* from);

    void hideCaption();

private:
    void awake() override;
    void on_destroy() override;

    void heard(std::string_view clip, const nm::Object* from);
};
