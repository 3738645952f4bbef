/*
 * Turns two stored numbers, the coins and the best run in half days, into a score and a rank band.
 * store_best_run writes the half days; start reads them back, adds day_bonus to ten points a coin,
 * and passes the sum to band. With 150 coins and 3 half days that is 1500 + 7000 = 8500, which
 * falls in the band numbered 1000.
 */
#include "game/screens/raiting.h"

#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"
#include "game/localization/text_tables.h"
#include "game/state/keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

NM_REGISTER(raiting, [](auto& t) {
    t.field("money", &raiting::money)
        .field("dayTime", &raiting::dayTime)
        .field("raitingText", &raiting::raitingText)
        .field("recordMessage", &raiting::recordMessage)
        .field("raitings", &raiting::raitings)
        .field("raitingsMessage", &raiting::raitingsMessage);
});

namespace {

constexpr int kHoursPerHalfDay = 12;
constexpr int kCoinPoints = 10;

// The shortest decimal that reads back as the same float ("36", "126", "0.5").
std::string shortest(float v) {
    std::array<char, 32> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string();
}

void set(nm::Text* t, std::string s) {
    if (t != nullptr) {
        t->text = std::move(s);
    }
}

} // namespace

void raiting::store_best_run(int hours) {
    // Adding 11 before the division rounds up: 24 hours give 35 / 12 = 2 halves, 25 give 36 / 12 =
    // 3. The screen multiplies back by 12, so 25 hours show as 36.
    const int halves = (hours + kHoursPerHalfDay - 1) / kHoursPerHalfDay;
    nm::Prefs::set_float(keys::Day, static_cast<float>(halves));
}

int raiting::day_bonus(float day) {
    // The exact days come before the ranges, so 10 itself earns 1000.
    static constexpr std::array<int, 10> kExact{10000, 8000, 7000, 6000, 5000,
                                                4000,  3000, 2000, 1500, 1000};
    for (std::size_t i = 0; i < kExact.size(); ++i) {
        // Index 0 stands for day 1, so 3 earns 7000. The comparison with == works because
        // store_best_run writes whole numbers, and a float holds small whole numbers exactly.
        if (day == static_cast<float>(i + 1)) {
            return kExact[i];
        }
    }
    if (day >= 10.0f && day < 15.0f) {
        return 900;
    }
    if (day >= 15.0f && day < 25.0f) {
        return 700;
    }
    if (day >= 25.0f && day < 45.0f) {
        return 500;
    }
    // Reached from 45 upwards, and also by 0, the value when no run is stored.
    return 100;
}

int raiting::band(int score) {
    struct Band {
        int up_to;
        int number;
    };
    static constexpr std::array<Band, 6> kBands{
        {{100, 100000}, {5000, 10000}, {10000, 1000}, {50000, 100}, {70000, 50}, {100000, 20}}};
    // The limits are inclusive and must stay in rising order, as the first match wins: 5000 gives
    // 10000, 5001 gives 1000. Above 100000 the number is 10.
    for (const Band& b : kBands) {
        if (score <= b.up_to) {
            return b.number;
        }
    }
    return 10;
}

void raiting::start() {
    const int coins = nm::Prefs::get_int(keys::money);
    const float day = nm::Prefs::get_float(keys::Day);
    set(money, std::to_string(coins));
    set(dayTime, shortest(day * static_cast<float>(kHoursPerHalfDay)));
    // Worked out wide and held at the int range: a huge balance must not wrap the score.
    const std::int64_t score = std::int64_t{coins} * kCoinPoints + day_bonus(day);
    raitings = static_cast<int>(std::clamp<std::int64_t>(score, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    set(raitingText, std::to_string(raitings));
    raitingsMessage = band(raitings);
    // A score of 0 or less leaves the message as the scene built it.
    if (raitings > 0) {
        set(recordMessage, stored_language_or_english().text("records.top", raitingsMessage));
    }
}
