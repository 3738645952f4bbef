/*
 * Detects gains by polling: each frame the stored coins and skill points are compared with the
 * values seen the frame before. The starting values are taken in awake, so a balance carried into
 * the scene is not announced as a gain. A gain starts a countdown, and its text stays active until
 * that runs out.
 */
#include "game/economy/GainNotice.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"

NM_REGISTER(GainNotice, [](auto& t) {
    t.field("coinsText", &GainNotice::coinsText)
        .field("skillText", &GainNotice::skillText)
        .field("showSeconds", &GainNotice::showSeconds);
});

void GainNotice::awake() {
    coins_.last = nm::Prefs::get_int(keys::money);
    skill_.last = nm::Prefs::get_int(keys::skill);
}

void GainNotice::update() {
    follow(coins_, keys::money, coinsText);
    follow(skill_, keys::skill, skillText);
}

void GainNotice::follow(Watch& watch, std::string_view key, const nm::Ref<nm::Text>& text) const {
    const int now = nm::Prefs::get_int(key);
    // Spending or a reset shows nothing; several gains in one frame show as one.
    if (now > watch.last) {
        // Widened before subtracting, so a jump such as -1 to 2147483647 does not overflow int.
        const long long gain = static_cast<long long>(now) - watch.last;
        watch.left = showSeconds;
        if (text != nullptr) {
            text->text = "+" + std::to_string(gain);
        }
    } else if (watch.left > 0.0f) {
        watch.left -= nm::Time::delta_time();
    }
    watch.last = now;
    if (text != nullptr) {
        text->object().set_active(watch.left > 0.0f);
    }
}
